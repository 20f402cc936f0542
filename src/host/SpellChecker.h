#pragma once
// The system spell checker: Hunspell with the dictionary of the current language (the locale's,
// en_US when there is none for it), the user's personal word list, and per-document ignore lists.
// Without any dictionary every word counts as correctly spelled.
//
// A word is a run of letters and digits, with apostrophes inside it; a run of digits alone is never
// misspelled. Words are checked in their composed form, however their accents are written;
// positions count UTF-16 units of the text as given.

#include <QHash>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class DictionaryEncoding;
class Hunspell;

class SpellChecker {
public:
    // The one checker of the program, made on first use.
    static SpellChecker& shared();
    ~SpellChecker();

    // Where dictionaries are looked for ("<language>.aff" and ".dic"), first match wins; by default
    // the user's data folders' "hunspell" folders, then the system's. Setting them reloads.
    static void setDictionaryFolders(const QStringList& folders);
    // The personal word list; by default "SpellingWords.txt" in the application-support folder
    // "Pomriths". Setting it reloads.
    static void setPersonalWordList(const QString& path);
    // Forgets the shared checker (tests); the next use makes a new one.
    static void resetShared();

    // The language whose dictionary is in use ("" without one).
    QString language() const { return m_language; }
    bool hasDictionary() const { return m_hunspell != nullptr; }

    // isCorrect, guesses, learn and ignoreWord take the word a selection holds: its one word, or
    // the trimmed text when it holds none or several.
    bool isCorrect(const QString& word) const;
    QStringList guesses(const QString& word) const;
    // Adds the word to the personal word list, so it is correct from now on. When the list can't
    // be written (a full disk, say), the word is not learned and the list stays as it was: the
    // answer is why, in the file system's words; "" once learned.
    QString learn(const QString& word);

    int uniqueDocumentTag();
    void closeDocument(int tag);
    void ignoreWord(const QString& word, int tag);
    QStringList ignoredWords(int tag) const;

    // The first misspelled word, not ignored in the document, that starts at or after start (a
    // word that start falls inside is passed over), going on from the text's beginning when wrap
    // is set; (location, length), or (-1, 0) when there is none.
    QPoint checkSpelling(const QString& text, int start, bool wrap, int tag) const;
    int countWords(const QString& text) const;

private:
    SpellChecker();
    void load();
    QByteArray encode(const QString& word) const;
    QString decode(const std::string& text) const;
    // True for a word in its composed form that the dictionary holds, or that has no letter.
    bool knows(const QString& word) const;
    bool misspelled(const QString& word, int tag) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_language;
    // The encoding of the dictionary in use.
    std::unique_ptr<DictionaryEncoding> m_encoding;
    QHash<int, QSet<QString>> m_ignored;
    int m_nextTag = 1;
};
