#pragma once
// Text taken from outside the program: bytes in whatever character set their source used, and
// HTML character references. Both are decoded in one forward pass.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <memory>

namespace TextDecoding {

// The bytes as text. A byte-order mark wins (UTF-8, UTF-16 LE or BE); then the declared character
// set when the framework knows its name; then UTF-8 when the bytes are valid UTF-8; else
// Windows-1252, which reads any byte. An unknown or empty name is as if none were given.
QString decodeBytes(const QByteArray& bytes, const QByteArray& declaredCharset = QByteArray());

// An XML document's bytes as text, read whole: a byte-order mark, or a leading '<' in the shape
// of UTF-16 or UTF-32, wins; then the character set its transport declared; then the encoding its
// own XML declaration names; else UTF-8. A name the framework does not know, or one of a wide
// encoding that the bytes' shape contradicts, is passed over. Invalid sequences read as U+FFFD.
QString decodeXml(QByteArrayView bytes, const QByteArray& transportCharset = QByteArray());

// UTF-8 bytes of a text that can hold no byte-order mark (a stored value, or bytes after a text's
// start): a U+FEFF they begin with is a character, which QString::fromUtf8 would drop as a mark.
QString utf8Text(QByteArrayView bytes);

// The bytes as Windows-1252 text: every byte is one character.
QString windows1252(QByteArrayView bytes);

// Bytes that arrive in pieces, decoded by decodeBytes' rules without a declared character set, by
// a decoder that keeps its state: however the bytes are cut, the text is the same. Whether the
// bytes are UTF-8 is known only once all are in: when a piece, or the end, shows that they are
// not, the decoder answers nothing more and failedAsUtf8() is true; the caller then starts again
// from the first byte with a decoder made for Windows-1252.
class PieceDecoder {
public:
    explicit PieceDecoder(bool windows1252 = false);
    ~PieceDecoder();
    PieceDecoder(const PieceDecoder&) = delete;
    PieceDecoder& operator=(const PieceDecoder&) = delete;

    // The text of the bytes so far that no earlier call gave.
    QString decode(QByteArrayView piece);
    // After the last piece: rest is the text still held back; false when the bytes proved not to
    // be UTF-8 after all.
    bool finish(QString& rest);
    bool failedAsUtf8() const { return m_failedAsUtf8; }

private:
    QString start();
    QString decodeUtf(QByteArrayView piece);
    // Bytes that end on a character boundary, as UTF-8.
    QString decodeComplete(QByteArrayView bytes);

    bool m_windows1252 = false;
    bool m_started = false;
    // No byte-order mark chose the decoder: bytes that are not UTF-8 are Windows-1252.
    bool m_mayFallBack = true;
    bool m_failedAsUtf8 = false;
    QByteArray m_head;
    // UTF-8: the first bytes of a character that the last piece left unfinished.
    QByteArray m_held;
    // UTF-16, chosen by its byte-order mark.
    std::unique_ptr<QStringDecoder> m_utf16;
};

// True when the framework can decode text in the named character set.
bool isKnownCharset(const QByteArray& name);

// True when the named character set, known to the framework, writes ASCII text as the same bytes
// (UTF-8, Latin-1, Windows-1252 do; UTF-16, UTF-32, EBCDIC, whatever their names, don't).
bool writesAsciiAsAscii(const QByteArray& name);

// The "charset" parameter of a content type such as "text/html; charset=iso-8859-1", unquoted;
// empty when there is none.
QByteArray charsetOfContentType(const QByteArray& contentType);

// Named ("&amp;", "&eacute;") and numeric ("&#39;", "&#x27;") character references replaced by
// the characters they stand for. A reference needs its semicolon; an unknown name stays as written;
// a numeric reference to no character (0, a surrogate, beyond U+10FFFF) becomes U+FFFD, and one in
// 128-159 is read as Windows-1252, as browsers do.
QString decodeCharacterReferences(QStringView text);

} // namespace TextDecoding
