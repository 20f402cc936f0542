#include "host/SpellChecker.h"

#include "host/DictionaryEncoding.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>

#include <optional>

namespace {

struct Settings {
    std::optional<QStringList> folders;
    std::optional<QString> personalList;
    std::unique_ptr<SpellChecker> shared;
};

Settings& settings()
{
    static Settings s;
    return s;
}

QStringList dictionaryFolders()
{
    if (settings().folders)
        return *settings().folders;
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(QDir(data).filePath(QStringLiteral("hunspell")));
    folders.append(QStringLiteral("/usr/share/hunspell"));
    return folders;
}

QString personalWordList()
{
    if (settings().personalList)
        return *settings().personalList;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Pomriths/SpellingWords.txt"));
}

bool isWordCharacter(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isLetter() || c.isMark())
        return true;
    // An apostrophe between two letters belongs to the word ("don't").
    const bool apostrophe = c == u'\'' || c == u'\u2019';
    return apostrophe && i > 0 && i + 1 < text.size() && text.at(i - 1).isLetter() && text.at(i + 1).isLetter();
}

// The words of text as (start, length), in order.
QList<QPoint> words(const QString& text)
{
    QList<QPoint> found;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordCharacter(text, i)) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && isWordCharacter(text, i))
            ++i;
        found.append(QPoint(static_cast<int>(start), static_cast<int>(i - start)));
    }
    return found;
}

} // namespace

SpellChecker& SpellChecker::shared()
{
    if (!settings().shared)
        settings().shared.reset(new SpellChecker);
    return *settings().shared;
}

void SpellChecker::setDictionaryFolders(const QStringList& folders)
{
    settings().folders = folders;
    resetShared();
}

void SpellChecker::setPersonalWordList(const QString& path)
{
    settings().personalList = path;
    resetShared();
}

void SpellChecker::resetShared()
{
    settings().shared.reset();
}

SpellChecker::SpellChecker()
{
    load();
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::load()
{
    QStringList languages{QLocale().name()};
    if (!languages.contains(QStringLiteral("en_US")))
        languages.append(QStringLiteral("en_US"));
    for (const QString& language : std::as_const(languages)) {
        for (const QString& folder : dictionaryFolders()) {
            const QDir dir(folder);
            const QString aff = dir.filePath(language + QStringLiteral(".aff"));
            const QString dic = dir.filePath(language + QStringLiteral(".dic"));
            if (!QFile::exists(aff) || !QFile::exists(dic))
                continue;
            m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            m_language = language;
            m_encoding = std::make_unique<DictionaryEncoding>(QString::fromStdString(m_hunspell->get_dict_encoding()));
            break;
        }
        if (m_hunspell)
            break;
    }
    if (!m_hunspell)
        return;
    QFile list(personalWordList());
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&list);
        while (!in.atEnd()) {
            const QString word = in.readLine().trimmed();
            if (!word.isEmpty())
                m_hunspell->add(encode(word).toStdString());
        }
    }
}

QByteArray SpellChecker::encode(const QString& word) const
{
    return m_encoding->encode(word);
}

QString SpellChecker::decode(const std::string& text) const
{
    return m_encoding->decode(QByteArray::fromStdString(text));
}

bool SpellChecker::isCorrect(const QString& word) const
{
    if (!m_hunspell || word.isEmpty())
        return true;
    return m_hunspell->spell(encode(word).toStdString());
}

QStringList SpellChecker::guesses(const QString& word) const
{
    QStringList result;
    if (!m_hunspell || word.isEmpty())
        return result;
    for (const std::string& guess : m_hunspell->suggest(encode(word).toStdString()))
        result.append(decode(guess));
    return result;
}

void SpellChecker::learn(const QString& word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty() || !m_hunspell)
        return;
    m_hunspell->add(encode(trimmed).toStdString());
    const QString path = personalWordList();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile list(path);
    if (list.open(QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&list);
        out << trimmed << '\n';
    }
}

int SpellChecker::uniqueDocumentTag()
{
    const int tag = m_nextTag++;
    m_ignored.insert(tag, {});
    return tag;
}

void SpellChecker::closeDocument(int tag)
{
    m_ignored.remove(tag);
}

void SpellChecker::ignoreWord(const QString& word, int tag)
{
    if (m_ignored.contains(tag))
        m_ignored[tag].insert(word);
}

QStringList SpellChecker::ignoredWords(int tag) const
{
    QStringList result = m_ignored.value(tag).values();
    result.sort();
    return result;
}

bool SpellChecker::misspelled(const QString& word, int tag) const
{
    return !m_ignored.value(tag).contains(word) && !isCorrect(word);
}

QPoint SpellChecker::checkSpelling(const QString& text, int start, bool wrap, int tag) const
{
    const QList<QPoint> all = words(text);
    for (const QPoint& word : all)
        if (word.x() >= start && misspelled(text.mid(word.x(), word.y()), tag))
            return word;
    if (wrap) {
        for (const QPoint& word : all) {
            if (word.x() >= start)
                break;
            if (misspelled(text.mid(word.x(), word.y()), tag))
                return word;
        }
    }
    return QPoint(-1, 0);
}

int SpellChecker::countWords(const QString& text) const
{
    return static_cast<int>(words(text).size());
}
