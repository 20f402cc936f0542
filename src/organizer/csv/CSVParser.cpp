#include "organizer/csv/CSVParser.h"

#include "common/RuntimeException.h"
#include "common/StringFunctions.h"
#include "common/TextDecoding.h"

#include <QFile>

#include <array>
#include <climits>

namespace {

// The characters that may end a run of ordinary text inside a field.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> table {};
    table['"'] = table[','] = table['\r'] = table['\n'] = true;
    return table;
}();

inline bool isSpecial(uchar c)
{
    return kSpecial[c];
}

template <typename C>
inline bool isSpecial(C c)
{
    return char32_t(c) < 256 && kSpecial[size_t(c)];
}

// Generated names past this many are made for each field instead of being kept for reuse, so that
// a line of a million fields leaves no million names behind.
constexpr qsizetype kKeptNames = 256;

} // namespace

CSVParser::CSVParser(const QFileInfo& file, bool useFirstLine)
{
    // Only a regular file is read: a device or a pipe might never end. Asked afresh, since the
    // caller's QFileInfo may hold what it saw earlier.
    QFile in(file.filePath());
    if (!QFileInfo(file.filePath()).isFile() || !in.open(QIODevice::ReadOnly)) {
        start(CSVMid(), useFirstLine);
        return;
    }
    // Read as bytes, never in text mode, which would drop carriage returns.
    QByteArray bytes = in.readAll();
    in.close();
    // UTF-8 (the common case, read without a second copy) when the bytes are valid UTF-8; else
    // as their byte-order mark says, or Windows-1252.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || !bytes.isValidUtf8())
        start(CSVMid(TextDecoding::decodeBytes(bytes)), useFirstLine);
    else
        start(CSVMid::fromUtf8(std::move(bytes)), useFirstLine);
}

CSVParser::CSVParser(const QString& text, bool useFirstLine)
{
    start(CSVMid(text), useFirstLine);
}

CSVParser::~CSVParser() = default;

void CSVParser::start(CSVMid mid, bool useFirstLine)
{
    mMid = std::move(mid);
    mLength = mMid.length();
    mOffset = 1;
    mEOF = false;
    mUseFirstLine = useFirstLine;
    mOnFirstLine = true;
    if (mUseFirstLine)
        ParseNextLine();
    ParseNextLine();
}

void CSVParser::MoveNext()
{
    ParseNextLine();
}

bool CSVParser::Eof() const
{
    return mEOF;
}

std::shared_ptr<CSVField> CSVParser::IdxField(int index) const
{
    if (index < 1 || index > FieldCount())
        throw OutOfBoundsException();
    return mFields[size_t(index - 1)];
}

int CSVParser::FieldCount() const
{
    return int(std::min<size_t>(mFields.size(), INT_MAX));
}

std::shared_ptr<CSVField> CSVParser::Field(const QString& name) const
{
    for (const auto& field : mFields) {
        if (field->Name.compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

void CSVParser::MoveFirst()
{
    mOffset = 1;
    mEOF = false;
    if (mUseFirstLine)
        ParseNextLine(LineUse::PassOver);
    ParseNextLine();
}

void CSVParser::ParseNextLine(LineUse use)
{
    if (mOffset > mLength) {
        mEOF = true; // the fields of the last record stay current
        return;
    }
    mValueCount = 0;
    mOffset = 1 + mMid.visit([this](const auto* chars, qsizetype count) {
        return readLine(chars, count, mOffset - 1);
    });
    if (use == LineUse::Read) {
        if (mUseFirstLine && mOnFirstLine) {
            for (size_t k = 0; k < mValueCount; ++k)
                mFieldNames.append(std::move(mValues[k]));
        } else {
            storeFields();
        }
    }
    mOnFirstLine = false;
}

// Reads the fields of one line from the 0-based index `from` into mValues; answers the index of
// the first character after the line.
template <typename C>
qsizetype CSVParser::readLine(const C* s, qsizetype n, qsizetype from)
{
    qsizetype i = from;
    std::vector<C> pieces; // a value that lost characters to quoting, put together
    bool recordEnded = false;
    while (i < n && !recordEnded) {
        // Leading spaces and tabs are dropped, before and after one opening quote.
        bool quoted = false;
        while (i < n) {
            const C c = s[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == '"' && !quoted) {
                ++i;
                quoted = true;
            } else {
                break;
            }
        }

        // The value is pieces followed by the run runStart .. runEnd of the text.
        pieces.clear();
        qsizetype runStart = i;
        qsizetype runEnd = -1;
        bool fieldEnded = false;
        while (i < n && !fieldEnded && !recordEnded) {
            while (i < n && !isSpecial(s[i]))
                ++i;
            if (i == n)
                break;
            const C c = s[i++];
            if (c == '"') {
                if (i == n) {
                    runEnd = i - 1;
                    recordEnded = true;
                    break;
                }
                const C next = s[i];
                if (next == '"') {
                    // Two quotes stand for one: keep the first, drop the second.
                    pieces.insert(pieces.end(), s + runStart, s + i);
                    runStart = ++i;
                } else if (next == ',') {
                    runEnd = i - 1;
                    ++i;
                    fieldEnded = true;
                } else if (const qsizetype lineEnd = StringFunctions::lineEndLength(s, n, i)) {
                    runEnd = i - 1;
                    i += lineEnd;
                    recordEnded = true;
                } else if (quoted) {
                    // A quote that closes a quoted field early: it is dropped and the field goes
                    // on unquoted, so the next comma or line end ends it.
                    pieces.insert(pieces.end(), s + runStart, s + i - 1);
                    runStart = i;
                    quoted = false;
                }
                // Otherwise a quote inside an unquoted field is kept as it is.
            } else if (!quoted) {
                runEnd = i - 1;
                if (c == ',') {
                    fieldEnded = true;
                } else {
                    recordEnded = true;
                    i += StringFunctions::lineEndLength(s, n, i - 1) - 1;
                    // A line feed right after a line feed ends nothing more: no empty record.
                    if (c == '\n' && i < n && s[i] == '\n')
                        ++i;
                }
            }
            // A comma or line end inside quotes belongs to the value.
        }
        if (runEnd < 0)
            runEnd = i;

        if (pieces.empty()) {
            storeValue(s + runStart, runEnd - runStart);
        } else {
            pieces.insert(pieces.end(), s + runStart, s + runEnd);
            storeValue(pieces.data(), qsizetype(pieces.size()));
        }
    }
    return i;
}

template <typename C> void CSVParser::storeValue(const C* chars, qsizetype count)
{
    if (mValueCount == mValues.size())
        mValues.emplace_back();
    CSVMid::assignText(mValues[mValueCount++], chars, count);
}

void CSVParser::storeFields()
{
    const size_t count = mValueCount;
    // The block is ours alone when only mBlock and mFields refer to it.
    const bool reuse = mBlock && mFields.size() == count && size_t(mBlock.use_count()) == count + 1;
    if (!reuse) {
        // One allocation holds the record's fields; each handed-out field keeps the block alive.
        mFields.clear();
        mBlock = std::make_shared<CSVField[]>(count);
        for (size_t k = 0; k < count; ++k) {
            CSVField& field = mBlock[k];
            if (qsizetype(k) < mFieldNames.size())
                field.Name = mFieldNames.at(qsizetype(k));
            else if (qsizetype(k) < kKeptNames)
                field.Name = keptName(qsizetype(k));
            else
                field.Name = QStringLiteral("field") + QString::number(k + 1);
            mFields.emplace_back(mBlock, &field);
        }
    }
    // The names depend only on the position, so a reused block keeps them.
    for (size_t k = 0; k < count; ++k)
        std::swap(mBlock[k].Value, mValues[k]);
}

const QString& CSVParser::keptName(qsizetype index)
{
    while (mGeneratedNames.size() <= index)
        mGeneratedNames.append(QStringLiteral("field") + QString::number(mGeneratedNames.size() + 1));
    return mGeneratedNames.at(index);
}
