#include "app/Preferences.h"

#include "app/ApplicationIdentifier.h"
#include "app/TransportManager.h"
#include "app/TransportableString.h"
#include "common/FileCommands.h"
#include "common/ReplacingFile.h"
#include "common/RuntimeException.h"
#include "framework/MessageBox.h"
#include "framework/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

namespace Preferences {

std::shared_ptr<TransportableDictionary> MyDict;

namespace {

// True while a file that Load could not read is still in place: Save must not replace it before
// it has been set aside.
bool unreadableFileInPlace = false;

// The stored value under key when it has the getter's type, else defaultValue.
template <typename Item, typename T>
T storedOrDefault(const QString& key, const T& defaultValue)
{
    TestSetup();
    const TransportableItemRef item = MyDict->Value(key);
    if (!item || item->Type() != Item::TypeCode)
        return defaultValue;
    return static_cast<const Item&>(*item).Value;
}

} // namespace

void Load()
{
    unreadableFileInPlace = false;
    try {
        const QString path = GetPreferencesFile();
        if (!FileCommands::FileIsOK(path))
            return;
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            fw::MessageBox::showPlain(QStringLiteral("Error: Could not read preferences file.\r\r")
                                      + FileCommands::GetFileSystemError(FileCommands::fileSystemErrorFor(errno, 101)));
            return;
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(file.readAll());
        file.close();

        const QDomDocument document = TransportManager::parseDocument(text);
        const TransportableItemRef item = TransportManager::DecodeTransportableItem(document);
        if (item && item->Type() != TransportableDictionary::TypeCode)
            throw TypeMismatchException(QStringLiteral("The preferences file does not hold a dictionary"));
        MyDict = std::static_pointer_cast<TransportableDictionary>(item);
    } catch (RuntimeException& e) {
        unreadableFileInPlace = true;
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Preferences.Load"));
    }
}

void Save()
{
    if (!MyDict || unreadableFileInPlace)
        return;
    const QString path = GetPreferencesFile();
    if (path.isEmpty())
        return;
    const QByteArray data = TransportManager::Save(*MyDict).toUtf8();

    // The folder may not exist yet on a new account. The old file is replaced only once the new
    // one is whole on the disk.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ReplacingFile file(path);
    // A place the user keeps from being written is no fault to tell at every quit.
    if (!file.open())
        return;
    if (file.write(data) && file.commit())
        return;
    // The disk refused the text: the settings of this run are lost, those of the file are not.
    fw::MessageBox::showPlain(QStringLiteral("Error: Could not save preferences file.\r\r") + file.errorString()
                              + QStringLiteral("\r\rThe settings changed since the program started were not saved; the "
                                               "preferences file was left as it was."));
}

QString setAsideUnreadableFile()
{
    if (!unreadableFileInPlace)
        return QString();
    MyDict = std::make_shared<TransportableDictionary>();
    const QString path = GetPreferencesFile();
    if (!FileCommands::FileIsOK(path)) {
        unreadableFileInPlace = false;
        return QString();
    }
    QString aside = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".%1.bad").arg(n);
    if (!QFile::rename(path, aside))
        return QString();
    unreadableFileInPlace = false;
    return aside;
}

void resetUnreadableFile(const QString& reason)
{
    const QString path = GetPreferencesFile();
    const QString keptAs = setAsideUnreadableFile();
    // A hand edit is the usual cause, and a bare "&" the usual slip.
    const QString mend = QStringLiteral("(an \"&\" in a value must be written \"&amp;\")");
    QString text;
    if (!keptAs.isEmpty()) {
        text = QStringLiteral("Your settings could not be read and were reset to their defaults.\r\r"
                              "The preferences file could not be read: %1. It was kept, unchanged, as \"%2\". To use "
                              "those settings again, quit the program, correct that file %3 and give it back its "
                              "name, \"%4\".")
                   .arg(reason, QDir::toNativeSeparators(keptAs), mend, FileName());
    } else {
        // It could not be moved: it stays where it is, and the defaults of this run don't replace it.
        text = QStringLiteral("Your settings could not be read and were reset to their defaults until you quit.\r\r"
                              "The preferences file \"%1\" could not be read: %2. It is left as it is, so settings "
                              "changed now are not kept. To use your settings again, quit the program and correct "
                              "that file %3.")
                   .arg(QDir::toNativeSeparators(path), reason, mend);
    }
    fw::MessageBox::showPlain(text);
}

QString StringValue(const QString& key, const QString& defaultValue)
{
    return storedOrDefault<TransportableString>(key, defaultValue);
}

qint32 IntegerValue(const QString& key, qint32 defaultValue)
{
    return storedOrDefault<TransportableInteger>(key, defaultValue);
}

double DoubleValue(const QString& key, double defaultValue)
{
    return storedOrDefault<TransportableDouble>(key, defaultValue);
}

bool BooleanValue(const QString& key, bool defaultValue)
{
    return storedOrDefault<TransportableBoolean>(key, defaultValue);
}

Assignment<TransportableInteger, qint32> IntegerValue(const QString& key)
{
    return Assignment<TransportableInteger, qint32>(key);
}

Assignment<TransportableDouble, double> DoubleValue(const QString& key)
{
    return Assignment<TransportableDouble, double>(key);
}

Assignment<TransportableBoolean, bool> BooleanValue(const QString& key)
{
    return Assignment<TransportableBoolean, bool>(key);
}

void TestSetup()
{
    if (!MyDict)
        MyDict = std::make_shared<TransportableDictionary>();
}

QString FileName()
{
    return kApplicationIdentifier + QStringLiteral(".xml");
}

QString GetPreferencesFile()
{
    const QString folder = fw::SpecialFolders::preferences();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(FileName());
}

} // namespace Preferences
