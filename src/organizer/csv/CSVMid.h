#pragma once
// A text held as an array of characters (Unicode code points), so that the character at any
// position is taken by index without rescanning the text.
//
// The array is as narrow as the text allows: one byte a character when every character is below
// 256 (a file of plain ASCII keeps the very bytes it was read as), two when none lies beyond the
// Basic Multilingual Plane, four otherwise. A text is never held twice.

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

class CSVMid {
public:
    CSVMid() = default;
    // The text split into its characters.
    explicit CSVMid(const QString& text);
    virtual ~CSVMid() = default;

    // The bytes of a file, decoded once as UTF-8 (a leading byte-order mark dropped; a byte that
    // is not valid UTF-8 becomes U+FFFD).
    static CSVMid fromUtf8(QByteArray bytes);

    // The characters at the 1-based positions position .. position + length - 1. Positions past
    // the last character give nothing, so the result may be shorter than length or empty.
    virtual QString Substring(qsizetype position, qsizetype length) const;

    // Number of characters.
    qsizetype length() const;

    // Calls f(const C* characters, qsizetype count) with C the array's element type (uchar,
    // char16_t or char32_t), so that a reader can walk the characters without a call for each.
    template <typename F>
    decltype(auto) visit(F&& f) const
    {
        return std::visit(
            [&f](const auto& chars) -> decltype(auto) { return f(elements(chars), chars.size()); },
            mChar);
    }

    // The text of count characters starting at chars.
    static QString toText(const uchar* chars, qsizetype count);
    static QString toText(const char16_t* chars, qsizetype count);
    static QString toText(const char32_t* chars, qsizetype count);
    // Makes target the text of count characters starting at chars, in target's own storage when
    // nothing else shares it and it is large enough.
    static void assignText(QString& target, const uchar* chars, qsizetype count);
    static void assignText(QString& target, const char16_t* chars, qsizetype count);
    static void assignText(QString& target, const char32_t* chars, qsizetype count);

private:
    static const uchar* elements(const QByteArray& a) { return reinterpret_cast<const uchar*>(a.constData()); }
    static const char16_t* elements(const QString& s) { return reinterpret_cast<const char16_t*>(s.constData()); }
    static const char32_t* elements(const QList<char32_t>& l) { return l.constData(); }

    // Latin-1 bytes, UTF-16 without surrogates, or UTF-32.
    std::variant<QByteArray, QString, QList<char32_t>> mChar;
};
