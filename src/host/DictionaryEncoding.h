#pragma once
// The encoding a Hunspell dictionary is written in, named by its affix file's SET line, and the
// conversion of words to and from it. Hunspell's manual names the encodings its own way; this maps
// each name to the codec Qt has, or to a table of our own where Qt's codec does not fit.

#include <QByteArray>
#include <QString>

class DictionaryEncoding {
public:
    // set: the affix file's SET value; empty is Hunspell's default, ISO8859-1.
    explicit DictionaryEncoding(const QString& set);

    // False when there is no codec for the name here.
    bool isValid() const { return m_table != nullptr || m_codec.isEmpty() || m_qtKnows; }

    QByteArray encode(const QString& text) const;
    QString decode(const QByteArray& bytes) const;

private:
    // Qt's name of the codec; empty for UTF-8.
    QByteArray m_codec;
    bool m_qtKnows = false;
    // The upper half (0x80 to 0xFF) of a single-byte code page of our own; 0 marks a byte that
    // stands for no character.
    const char16_t* m_table = nullptr;
};
