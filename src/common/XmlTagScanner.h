#pragma once
// A linear look over XML before an XML reader sees it. The framework's stream reader compares each
// attribute of a start tag with every one before it, so one tag with many thousands of attributes
// costs time with the square of their number; a reply or file that holds such a tag is refused
// here instead. The scanner knows just enough XML to find the start tags: comments, character
// data sections, processing instructions, declarations and quoted attribute values are stepped
// over, so a '>' or '=' inside them counts for nothing.
//
// An internal subset ("<!DOCTYPE r [ ... ]>") is refused outright: none of the documents the
// program reads needs one, and its declarations step around any count of the tags (attribute
// lists the reader checks with the square of their number, entities whose text is a tag the scan
// never sees).
//
// It reads decoded text, never raw bytes: in UTF-16 a byte can look like a quote that is none.
// Its state carries over from one piece to the next, so a tag may be cut anywhere.
// Well-formedness is left to the XML reader.

#include <QString>
#include <QStringView>

class XmlTagScanner {
public:
    // A start tag, from its '<' to its '>', may be this many characters long at most.
    static constexpr qsizetype kMaxStartTagLength = 64 * 1024;
    // A start tag may hold this many attributes at most.
    static constexpr int kMaxAttributes = 256;

    // Reads the next piece of the input. Answers false once the input has broken a bound; from
    // then on every piece answers false.
    bool feed(QStringView piece);

    bool refused() const { return m_problem != Problem::None; }
    // Why the input was refused, in words for an error message; empty while it is accepted.
    QString problem() const;

    // The whole input in one call: true when it breaks no bound.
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
        Declaration, // inside "<!DOCTYPE" and the like, up to its '>'
    };
    enum class Problem { None, TooLong, TooManyAttributes, InternalSubset };

    void startDeclaration();

    State m_state = State::Text;
    Problem m_problem = Problem::None;
    // The quote character an attribute or literal is open with; 0 outside one.
    char16_t m_quote = 0;
    // Start tag: its length so far and its attributes.
    qsizetype m_tagLength = 0;
    int m_attributes = 0;
    // How many of the characters just read belong to an end mark: dashes before "-->", brackets
    // before "]]>", a '?' before "?>", or the letters of "CDATA[" matched so far.
    int m_marks = 0;
};
