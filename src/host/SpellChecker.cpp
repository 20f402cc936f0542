/*
 * Wraps a Hunspell dictionary: the shared checker is built lazily from the configured or standard
 * dictionary folders, and the personal word list is added when it loads. Texts are split into
 * words by a scanner of this file's own. Each word is composed (NFC) before the dictionary sees it
 * and converted to the dictionary's encoding by DictionaryEncoding. Ignored words are kept in
 * memory per document tag, while learned words go both to the personal list on disk and into the
 * loaded dictionary. Changing the folders or the list drops the shared checker, so the next
 * shared() call loads anew.
 */
#include "host/SpellChecker.h"

#include "common/ReplacingFile.h"
#include "host/DictionaryEncoding.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <optional>

namespace {

// An empty override means the default is used; shared owns the one lazily built checker.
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
    // Each standard data location's hunspell folder comes first and the system folder last. Since
    // the first folder holding both files wins, a user's dictionary is chosen over the system's.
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
    // Digits belong to the word they touch: "4th" and "21st" are words of the dictionary.
    if (c.isLetter() || c.isMark() || c.isDigit())
        return true;
    // An apostrophe between two letters belongs to the word ("don't").
    const bool apostrophe = c == u'\'' || c == u'\u2019';
    // In "rock 'n' roll", the first apostrophe follows a space and the second is followed by one,
    // so neither counts and "n" alone is a word.
    return apostrophe && i > 0 && i + 1 < text.size() && (text.at(i - 1).isLetter() || text.at(i - 1).isMark())
        && text.at(i + 1).isLetter();
}

// The words of text as (start, length), in order. A run of digits alone is a word too (it counts),
// but one the dictionary is never asked about.
QList<QPoint> words(const QString& text)
{
    // For "don't stop", i runs over d, o, n, the apostrophe (which sits between n and t) and t,
    // giving (0,5); it then skips the space and gives (6,4).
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

bool hasLetter(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

// A word as the dictionary holds it: composed, since text with combining marks (as pasted text
// often is) spells the same word as its composed form.
QString composed(const QString& word)
{
    return word.normalized(QString::NormalizationForm_C);
}

// The word a selection holds as the dictionary holds it: its one word, or the trimmed text when it
// holds none or several.
QString dictionaryForm(const QString& text)
{
    const QList<QPoint> found = words(text);
    // A selection of " cat, " gives "cat", while "two words" stays "two words".
    return composed(found.size() == 1 ? text.mid(found.first().x(), found.first().y()) : text.trimmed());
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
    // Dropping the shared checker makes the next shared() load with the new setting, so a
    // reference from an earlier shared() call must not be kept across this.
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
    // Languages are tried in order: the locale's name, then en_US unless that already is the
    // locale. For each language the folders are searched in order, and the first folder holding
    // both .aff and .dic wins.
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
            // The encoding is set only together with m_hunspell, and encode and decode are reached
            // only after a check that m_hunspell exists.
            m_encoding = std::make_unique<DictionaryEncoding>(QString::fromStdString(m_hunspell->get_dict_encoding()));
            break;
        }
        if (m_hunspell)
            break;
    }
    // Without a dictionary the checker stays empty: knows answers true for every word, and guesses
    // and learn do nothing.
    if (!m_hunspell)
        return;
    QFile list(personalWordList());
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&list);
        while (!in.atEnd()) {
            // Lines are trimmed and blank ones skipped, so a list edited by hand with stray spaces
            // or empty lines still loads.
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

bool SpellChecker::knows(const QString& word) const
{
    // Words without a letter, such as "1984", count as known, as does every word when no
    // dictionary loaded.
    if (!m_hunspell || !hasLetter(word))
        return true;
    return m_hunspell->spell(encode(word).toStdString());
}

bool SpellChecker::isCorrect(const QString& word) const
{
    return knows(dictionaryForm(word));
}

QStringList SpellChecker::guesses(const QString& word) const
{
    QStringList result;
    const QString known = dictionaryForm(word);
    if (!m_hunspell || known.isEmpty())
        return result;
    // Suggestions come back in the dictionary's encoding and are decoded to text.
    for (const std::string& guess : m_hunspell->suggest(encode(known).toStdString()))
        result.append(decode(guess));
    return result;
}

QString SpellChecker::learn(const QString& word)
{
    const QString known = dictionaryForm(word);
    if (known.isEmpty() || !m_hunspell)
        return QString();
    const QString path = personalWordList();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The list is written anew and replaces the old one only once whole: an append the disk cut
    // short would leave a part of the word, run into the next one learned.
    QByteArray words;
    if (QFile old(path); old.open(QIODevice::ReadOnly)) {
        words = old.readAll();
        // A last line with no newline gets one, so the new word starts a line of its own.
        if (!words.isEmpty() && !words.endsWith('\n'))
            words += '\n';
    }
    words += known.toUtf8() + '\n';
    ReplacingFile list(path);
    // On failure the error text is answered, and the word is not added to the dictionary, so it
    // matches the list on disk.
    if (!list.open() || !list.write(words) || !list.commit())
        return list.errorString();
    m_hunspell->add(encode(known).toStdString());
    return QString();
}

int SpellChecker::uniqueDocumentTag()
{
    // Each tag opens an empty ignore set. ignoreWord drops words for tags never opened or already
    // closed.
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
    const QString ignored = dictionaryForm(word);
    if (m_ignored.contains(tag) && !ignored.isEmpty())
        m_ignored[tag].insert(ignored);
}

QStringList SpellChecker::ignoredWords(int tag) const
{
    QStringList result = m_ignored.value(tag).values();
    result.sort();
    return result;
}

bool SpellChecker::misspelled(const QString& word, int tag) const
{
    // Only composed, not passed through dictionaryForm, since checkSpelling already passes a
    // single word. Ignored words were stored composed too, so both spellings of an accented word
    // match.
    const QString known = composed(word);
    return !m_ignored.value(tag).contains(known) && !knows(known);
}

QPoint SpellChecker::checkSpelling(const QString& text, int start, bool wrap, int tag) const
{
    // Words starting at or after start are checked first; with wrap, the search goes on from the
    // beginning up to start. In "abc def" with start 3, (4,3) is tried first and (0,3) only on
    // wrap. A word that straddles start counts as before it, and (-1, 0) means none was found.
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
