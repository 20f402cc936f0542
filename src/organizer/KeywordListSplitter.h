#pragma once
// Cuts the text of a keyword list file into keywords as the text arrives in pieces: wherever the
// pieces are cut, the keywords are the same as from the whole text at once.
//
// The separator is the one the first line shows (the text before the first CR or LF): a comma if
// it holds one, else a tab if it holds one, else every line end (CR LF, CR or LF). Line ends and
// tabs around a keyword are dropped, each run of them inside it becomes one space, spaces stay; a
// blank item is no keyword.

#include <QString>
#include <QStringList>
#include <QStringView>

class KeywordListSplitter {
public:
    // The keywords that the text so far completes are appended to keywords.
    void feed(QStringView text, QStringList& keywords);
    // After the last piece: the last keyword, if any.
    void finish(QStringList& keywords);

    // The keywords of a whole text.
    static QStringList split(QStringView text);

private:
    enum class Separator { NotYetKnown, Comma, Tab, LineEnd };

    void cut(QStringView text, QStringList& keywords);
    static void take(QStringView item, QStringList& keywords);

    Separator m_separator = Separator::NotYetKnown;
    // Before the separator is known: whether the first line so far holds a tab.
    bool m_tabInFirstLine = false;
    // The text not cut yet: the first line while the separator is not known, then the start of
    // the item that the next piece goes on with.
    QString m_held;
};
