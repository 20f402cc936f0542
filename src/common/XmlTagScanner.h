#pragma once
// A linear look over XML before an XML reader sees it. The framework's stream reader compares each
// attribute of a start tag with every one before it, so one tag with many thousands of attributes
// costs time with the square of their number; a reply or file that holds such a tag is refused
// here instead. The scanner knows just enough XML to find the start tags: comments, character
// data sections, processing instructions, declarations (with an internal subset) and quoted
// attribute values are stepped over, so a '>' or '=' inside them counts for nothing.
//
// It can be fed piece by piece as the input arrives: its state carries over from one piece to
// the next, so a tag may be cut anywhere. Well-formedness is left to the XML reader.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

class XmlTagScanner {
public:
    // A start tag, from its '<' to its '>', may be this many characters long at most.
    static constexpr qsizetype kMaxStartTagLength = 64 * 1024;
    // A start tag may hold this many attributes at most, and a document type may declare this many
    // attribute defaults at most (the reader adds them to the tags, with the same cost).
    static constexpr int kMaxAttributes = 256;

    // Reads the next piece of the input (bytes of an ASCII-compatible encoding, or text). Answers
    // false once the input has broken a bound; from then on every piece answers false.
    bool feed(QByteArrayView piece);
    bool feed(QStringView piece);

    bool refused() const { return m_problem != Problem::None; }
    // Why the input was refused, in words for an error message; empty while it is accepted.
    QString problem() const;

    // The whole input in one call: true when no start tag breaks a bound.
    static bool acceptable(QByteArrayView xml);
    static bool acceptable(QStringView xml);

private:
    enum class State {
        Text,        // character data between markup
        Open,        // just after '<'
        StartTag,    // inside a start tag or an empty-element tag
        EndTag,      // inside an end tag
        Bang,        // just after "<!"
        BangDash,    // just after "<!-"
        Comment,     // inside "<!--" ... "-->"
        CDataOpen,   // reading the "CDATA[" of "<![CDATA["
        CData,       // inside a character data section, up to "]]>"
        Instruction, // inside "<?" ... "?>"
        Declaration, // inside "<!DOCTYPE", "<!ENTITY" and the like, up to its '>'
        Subset,      // inside the internal subset "[" ... "]" of a document type declaration
    };
    enum class Problem { None, TooLong, TooManyAttributes, TooManyDefaults };

    template <typename Char> bool scan(const Char* at, const Char* end);
    // Where markup that ends goes back to: the text, or the internal subset it stands in.
    State afterMarkup() const { return m_inSubset ? State::Subset : State::Text; }
    void startDeclaration();

    State m_state = State::Text;
    Problem m_problem = Problem::None;
    bool m_inSubset = false;
    // The quote character an attribute or literal is open with; 0 outside one.
    char16_t m_quote = 0;
    // Start tag: its length so far and its attributes.
    qsizetype m_tagLength = 0;
    int m_attributes = 0;
    // Declaration: how much of its keyword has matched "ATTLIST" (-1 once it can't), and the
    // attribute defaults (quoted literals of attribute-list declarations) seen in the document.
    int m_attlistMatched = -1;
    int m_defaults = 0;
    // How many of the characters just read belong to an end mark: dashes before "-->", brackets
    // before "]]>", a '?' before "?>", or the letters of "CDATA[" matched so far.
    int m_marks = 0;
};
