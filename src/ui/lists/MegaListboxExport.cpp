// The list's contents, headings included, as an XML document, tab-delimited text and CSV.

#include "ui/lists/MegaListbox.h"

#include "common/RuntimeException.h"
#include "framework/MessageBox.h"

#include <QDomImplementation>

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
        return document;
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
