/*
 * Runs a state machine over decoded XML text, one piece at a time, and refuses input whose start
 * tag breaks the length or attribute bound, or whose declaration opens an internal subset. feed
 * keeps all its progress in members (state, open quote, mark count, tag length, attribute count),
 * so a piece may end anywhere and the next call resumes there. Once a problem is recorded the loop
 * stops, and every later feed answers false. acceptable runs a fresh scanner over the whole text,
 * and problem turns the recorded problem into message text.
 */
#include "common/XmlTagScanner.h"

#include <algorithm>

namespace {

// CDataOpen matches these six letters one by one, using m_marks as the index into them.
constexpr char kCData[] = "CDATA[";
constexpr int kCDataLength = sizeof kCData - 1;

} // namespace

// A single feed suffices: input that ends inside a tag or comment is not refused, since only
// broken bounds count.
bool XmlTagScanner::acceptable(QStringView xml)
{
    XmlTagScanner scanner;
    return scanner.feed(xml);
}

QString XmlTagScanner::problem() const
{
    switch (m_problem) {
    case Problem::TooLong:
        return QStringLiteral("a start tag is longer than %1 characters").arg(kMaxStartTagLength);
    case Problem::TooManyAttributes:
        return QStringLiteral("a start tag has more than %1 attributes").arg(kMaxAttributes);
    case Problem::InternalSubset:
        return QStringLiteral("a document type declares an internal subset");
    case Problem::None:
        break;
    }
    return QString();
}

void XmlTagScanner::startDeclaration()
{
    m_quote = 0;
    m_state = State::Declaration;
}

bool XmlTagScanner::feed(QStringView piece)
{
    const char16_t* at = piece.utf16();
    const char16_t* const end = at + piece.size();
    while (at < end && m_problem == Problem::None) {
        if (m_state == State::Text) {
            // Most of the input is text: go straight to the next markup.
            at = std::find(at, end, u'<');
            if (at == end)
                break;
            m_state = State::Open;
            ++at;
            continue;
        }
        if (m_state == State::StartTag) {
            // The inside of a start tag, in a loop of its own: it is where the bounds are counted.
            while (at < end) {
                const char16_t c = *at++;
                // The count starts at 2 for the '<' and the name's first character, and each later
                // character adds one, the closing '>' included. For example, "<a b='1'>" ends at
                // 9.
                if (++m_tagLength > kMaxStartTagLength) {
                    m_problem = Problem::TooLong;
                    break;
                }
                if (m_quote) {
                    if (c == m_quote)
                        m_quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    m_quote = c;
                } else if (c == u'=') {
                    if (++m_attributes > kMaxAttributes) {
                        m_problem = Problem::TooManyAttributes;
                        break;
                    }
                } else if (c == u'>') {
                    m_state = State::Text;
                    break;
                }
            }
            // The tag's quote, length and count carry over when the piece ends before its '>'.
            continue;
        }
        const char16_t c = *at++;
        switch (m_state) {
        case State::Text:
        case State::StartTag:
            break;
        case State::Open:
            if (c == u'/') {
                m_state = State::EndTag;
            } else if (c == u'!') {
                m_state = State::Bang;
            } else if (c == u'?') {
                m_marks = 0;
                m_state = State::Instruction;
            } else if (c == u'>') {
                m_state = State::Text;
            } else {
                // This character is the tag's first, already counted in the starting length of 2.
                m_state = State::StartTag;
                m_tagLength = 2;
                m_attributes = 0;
                m_quote = 0;
            }
            break;
        case State::EndTag:
            if (c == u'>')
                m_state = State::Text;
            break;
        case State::Bang:
            if (c == u'-') {
                m_state = State::BangDash;
            } else if (c == u'[') {
                m_marks = 0;
                m_state = State::CDataOpen;
            } else {
                startDeclaration();
                --at; // the declaration's first character is read as such
            }
            break;
        case State::BangDash:
            if (c == u'-') {
                m_marks = 0;
                m_state = State::Comment;
            } else {
                startDeclaration();
                --at;
            }
            break;
        case State::Comment:
            // m_marks counts consecutive dashes, so "-->" and "--->" end the comment but "- ->"
            // does not.
            if (c == u'>' && m_marks >= 2)
                m_state = State::Text;
            else
                m_marks = c == u'-' ? m_marks + 1 : 0;
            break;
        case State::CDataOpen:
            // On a mismatch such as "<![CDAX", the letters already matched are not read again; the
            // mismatching one is re-read as the declaration's.
            if (c != char16_t(kCData[m_marks])) {
                startDeclaration();
                --at;
            } else if (++m_marks == kCDataLength) {
                m_marks = 0;
                m_state = State::CData;
            }
            break;
        case State::CData:
            if (c == u'>' && m_marks >= 2)
                m_state = State::Text;
            else
                m_marks = c == u']' ? m_marks + 1 : 0;
            break;
        case State::Instruction:
            // m_marks is 1 only just after a '?', so only "?>" closes the instruction.
            if (c == u'>' && m_marks > 0)
                m_state = State::Text;
            else
                m_marks = c == u'?' ? 1 : 0;
            break;
        case State::Declaration:
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == u'"' || c == u'\'') {
                m_quote = c;
            } else if (c == u'[') {
                // A '[' inside a quoted literal, as in SYSTEM 'a[b]', was already skipped by the
                // quote branch.
                m_problem = Problem::InternalSubset;
            } else if (c == u'>') {
                m_state = State::Text;
            }
            break;
        }
    }
    return m_problem == Problem::None;
}
