// The list's contents, headings included, as an XML document, tab-delimited text and CSV.

#include "ui/lists/MegaListbox.h"

#include "common/RuntimeException.h"
#include "framework/MessageBox.h"

#include <QDomImplementation>
#include <QXmlStreamReader>

namespace {

const QString kLineEnd = QStringLiteral("\n");

// Qt builds elements of any name unless told otherwise: ask it to refuse names that are not XML
// names, for this one element only.
QDomElement createElementChecked(QDomDocument& document, const QString& name)
{
    const QDomImplementation::InvalidDataPolicy previous = QDomImplementation::invalidDataPolicy();
    QDomImplementation::setInvalidDataPolicy(QDomImplementation::ReturnNullNode);
    QDomElement element = document.createElement(name);
    QDomImplementation::setInvalidDataPolicy(previous);
    if (element.isNull())
        throw XmlDomException(QStringLiteral("\"%1\" is not a valid element name").arg(name));
    return element;
}

// A document that does not read back as it was built: where the reading stopped or differed.
struct ReadBackError {
    QString node;
    qint64 line = 0;
    QString message;
};

// Every element's own text (its direct text children joined), in document order.
void ownTexts(const QDomNode& parent, QList<QPair<QString, QString>>& texts)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const qsizetype at = texts.size();
        texts.append({child.toElement().tagName(), QString()});
        for (QDomNode inner = child.firstChild(); !inner.isNull(); inner = inner.nextSibling()) {
            if (inner.isCharacterData() && !inner.isComment())
                texts[at].second += inner.nodeValue();
        }
        ownTexts(child, texts);
    }
}

// Writes the document and reads it back: a text XML can't carry (a control character, U+FFFE,
// half a surrogate pair) is either refused by the reader or comes back changed.
void checkReadsBack(const QDomDocument& document)
{
    QList<QPair<QString, QString>> built;
    ownTexts(document, built);
    struct Open {
        qsizetype at; // place in document order
        qint64 line;
        QString text;
    };
    QList<Open> open;
    qsizetype seen = 0;
    QXmlStreamReader reader(document.toByteArray(-1));
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            open.append({seen++, reader.lineNumber(), QString()});
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            open.last().text += reader.text();
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            const Open element = open.takeLast();
            if (element.at >= built.size() || built.at(element.at).second != element.text)
                throw ReadBackError{reader.name().toString(), element.line,
                                    QStringLiteral("The text does not read back as it was written")};
        }
    }
    if (reader.hasError()) {
        const bool inElement = !open.isEmpty() && open.last().at < built.size();
        throw ReadBackError{inElement ? built.at(open.last().at).first : QString(), reader.lineNumber(),
                            reader.errorString()};
    }
}

QString withoutSpaces(const QString& text)
{
    return QString(text).remove(QLatin1Char(' '));
}

// A CSV field, quoted when it holds a comma, a quote or a line end (quotes inside doubled).
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QDomDocument MegaListbox::AsXML()
{
    try {
        QDomDocument document;
        QDomElement results = createElementChecked(document, QStringLiteral("results"));
        document.appendChild(results);
        // Text nodes keep their white space as given; the writer escapes them.
        const int rows = RowCount();
        const int columns = ColumnCount();
        for (int c = 0; c < columns; ++c) {
            QDomElement header = createElementChecked(document, QStringLiteral("header"));
            results.appendChild(header);
            header.appendChild(document.createTextNode(withoutSpaces(Heading(c))));
        }
        QVariant object;
        for (int r = 0; r < rows; ++r) {
            if (AddRowToXML(r, results, document, object))
                continue;
            QDomElement result = createElementChecked(document, QStringLiteral("result"));
            results.appendChild(result);
            for (int c = 0; c < columns; ++c) {
                QDomElement cell = createElementChecked(document, withoutSpaces(Heading(c).toLower()));
                result.appendChild(cell);
                cell.appendChild(document.createTextNode(Cell(r, c)));
            }
        }
        checkReadsBack(document);
        return document;
    } catch (const ReadBackError& e) {
        fw::MessageBox::showPlain(QStringLiteral("XML Error ") + e.node + QStringLiteral("\r") + QString::number(e.line)
                                      + QStringLiteral("\r") + e.message,
                                  this);
    } catch (const XmlDomException& e) {
        fw::MessageBox::showPlain(QStringLiteral("Query Error ") + e.message(), this);
    } catch (const XmlException& e) {
        // The document's own errors carry no node or line here, only their message.
        fw::MessageBox::showPlain(QStringLiteral("XML Error ") + QStringLiteral("\r\r") + e.message(), this);
    }
    return QDomDocument();
}

QString MegaListbox::AsTabDelimited() const
{
    QString text;
    for (int c = 0; c < ColumnCount(); ++c)
        text += Heading(c) + QLatin1Char('\t');
    text.chop(1);
    return text + kLineEnd + AllCellsText();
}

QString MegaListbox::AsCSV() const
{
    const int columns = ColumnCount();
    QStringList fields;
    for (int c = 0; c < columns; ++c)
        fields.append(csvField(Heading(c)));
    QString text = fields.join(QLatin1Char(',')) + kLineEnd;
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        fields.clear();
        for (int c = 0; c < columns; ++c)
            fields.append(csvField(Cell(r, c)));
        text += fields.join(QLatin1Char(',')) + kLineEnd;
    }
    return text;
}
