#pragma once
// The program's settings: one dictionary of typed values under text keys, read from the XML
// preferences file at start-up and written back at quit.
//
// Start-up:
//     try {
//         Preferences::Load();
//     } catch (RuntimeException& e) {
//         // keeps the file as "<name>.bad", store empty, and tells the user where it went
//         Preferences::resetUnreadableFile(e.message());
//     }
// Quit: Preferences::Save();
//
// Reading: Preferences::IntegerValue("Main_Left", left) answers the stored integer or the default.
// Writing: Preferences::IntegerValue("Main_Left") = left;

#include "app/TransportableBoolean.h"
#include "app/TransportableDictionary.h"
#include "app/TransportableDouble.h"
#include "app/TransportableInteger.h"

#include <QString>

#include <memory>

namespace Preferences {

// The root of the settings; null until Load decodes a file or the first getter or setter.
extern std::shared_ptr<TransportableDictionary> MyDict;

// Replaces MyDict with the file's content. No file: nothing changes. A file that can't be
// opened: a message, nothing changes. A file that can't be parsed or decoded, or whose value is
// not a dictionary: the error is raised again with "Preferences.Load" appended to its trace, and
// MyDict is unchanged.
void Load();

// Writes MyDict to the file, which is replaced only once the new text is whole on the disk; does
// nothing when MyDict is null, the file can't be opened for writing, or a file that failed to
// load has not been set aside. A write the disk refuses leaves the file as it was and is told,
// with the disk's reason. Errors of values that can't be written reach the caller.
void Save();

// After Load raised: renames the unreadable file to "<name>.bad" (or "<name>.<n>.bad" when that
// is taken) and starts an empty store. Answers the new path, or "" when there was no file or it
// could not be renamed; the file is then left alone and Save writes nothing in this run.
QString setAsideUnreadableFile();

// After Load raised: sets the file aside as setAsideUnreadableFile does and tells the user, in one
// message, that the settings could not be read and start from their defaults, why (reason: what
// the reader found wrong), and the file that keeps them.
void resetUnreadableFile(const QString& reason);

// Getters: the value stored under key when it has the getter's type, else defaultValue.
QString StringValue(const QString& key, const QString& defaultValue);
qint32 IntegerValue(const QString& key, qint32 defaultValue);
double DoubleValue(const QString& key, double defaultValue);
bool BooleanValue(const QString& key, bool defaultValue);

// The target of a setter: `Preferences::DoubleValue(key) = value;` stores a new value of that
// type under key, replacing whatever was stored there.
template <typename Item, typename T>
class [[nodiscard]] Assignment {
public:
    explicit Assignment(const QString& key)
        : m_key(key)
    {
    }
    Assignment& operator=(const Assignment&) = delete;
    void operator=(T value) const;

private:
    QString m_key;
};

Assignment<TransportableInteger, qint32> IntegerValue(const QString& key);
Assignment<TransportableDouble, double> DoubleValue(const QString& key);
Assignment<TransportableBoolean, bool> BooleanValue(const QString& key);

// Makes MyDict exist.
void TestSetup();

// The application identifier followed by ".xml".
QString FileName();
// The path of the file in the preferences folder, whether or not it exists.
QString GetPreferencesFile();

template <typename Item, typename T>
void Assignment<Item, T>::operator=(T value) const
{
    TestSetup();
    MyDict->Value(m_key, std::make_shared<Item>(value));
}

} // namespace Preferences
