#pragma once
// Reads comma-separated text one record at a time, like a database record set: after
// construction the first record is current, MoveNext makes the next one current and Eof tells
// when none is left (the fields of the last record then stay readable).
//
// Fields are separated by commas; records end at CR, LF or CR LF outside double quotes. Double
// quotes may enclose a field, two in a row stand for one, and a quote before a comma or a line end
// closes the field. Spaces and tabs before a field are dropped. Any text yields records: nothing
// here fails on malformed input.

#include "organizer/csv/CSVField.h"
#include "organizer/csv/CSVMid.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CSVParser {
public:
    // Reads the file whole, as UTF-8. A file that cannot be opened gives a reader at its end.
    CSVParser(const QFileInfo& file, bool useFirstLine);
    // With useFirstLine the first line holds the field names and is not a record.
    CSVParser(const QString& text, bool useFirstLine);
    virtual ~CSVParser();

    CSVParser(const CSVParser&) = delete;
    CSVParser& operator=(const CSVParser&) = delete;

    virtual void MoveNext();
    // True once a move found no record left. (Named so because EOF is the C library's macro.)
    virtual bool Eof() const;
    // The field at a 1-based index of the current record; OutOfBoundsException outside
    // 1 .. FieldCount.
    virtual std::shared_ptr<CSVField> IdxField(int index) const;
    virtual int FieldCount() const;
    // The first field of the current record whose name equals name, ignoring case; null if none.
    virtual std::shared_ptr<CSVField> Field(const QString& name) const;
    // Makes the first record current again; a header line is passed over, its names kept.
    virtual void MoveFirst();

private:
    enum class LineUse { Read, PassOver };

    void start(CSVMid mid, bool useFirstLine);
    void ParseNextLine(LineUse use = LineUse::Read);
    template <typename C>
    qsizetype readLine(const C* chars, qsizetype count, qsizetype from);
    template <typename C> void storeValue(const C* chars, qsizetype count);
    void storeFields();
    const QString& keptName(qsizetype index);

    qsizetype mOffset = 1; // 1-based position of the next character to read
    qsizetype mLength = 0;
    QStringList mFieldNames;
    std::vector<std::shared_ptr<CSVField>> mFields;
    bool mUseFirstLine = false;
    bool mOnFirstLine = true;
    CSVMid mMid; // the text itself: it is held nowhere else
    bool mEOF = false;

    // The values of the line being read: the first mValueCount. The slots are kept from line to
    // line and swapped with the fields' values, so that their storage is reused.
    std::vector<QString> mValues;
    size_t mValueCount = 0;
    // The current record's fields, in one block that every handed-out field keeps alive; reused
    // for the next record when no field of it is held elsewhere.
    std::shared_ptr<CSVField[]> mBlock;
    QStringList mGeneratedNames;  // "field1", "field2", ... made once and shared
};
