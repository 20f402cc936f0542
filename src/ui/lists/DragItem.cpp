/*
 * Holds a drag's items as text and URL pairs with a cursor on the current one, filled from dropped
 * data or left as one empty item, and turns them back into MIME data.
 */
#include "ui/lists/DragItem.h"

DragItem::DragItem()
{
    // The cursor starts at 0, so there is always an item for it to read.
    m_items.append(Entry());
}

DragItem::DragItem(const QMimeData* data)
{
    if (data && data->hasUrls()) {
        // A local file's text is its path, any other URL's its full string.
        for (const QUrl& url : data->urls())
            m_items.append({url.isLocalFile() ? url.toLocalFile() : url.toString(), url});
    } else if (data && data->hasText()) {
        m_items.append({data->text(), QUrl()});
    }
    if (m_items.isEmpty())
        m_items.append(Entry());
}

bool DragItem::TextAvailable() const
{
    return !m_items.at(m_current).text.isEmpty();
}

QString DragItem::Text() const
{
    return m_items.at(m_current).text;
}

void DragItem::setText(const QString& text)
{
    m_items[m_current].text = text;
}

bool DragItem::UrlAvailable() const
{
    return m_items.at(m_current).url.isValid();
}

QUrl DragItem::Url() const
{
    return m_items.at(m_current).url;
}

bool DragItem::NextItem()
{
    if (m_current + 1 >= m_items.size())
        return false;
    ++m_current;
    return true;
}

std::unique_ptr<QMimeData> DragItem::toMimeData() const
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    QStringList texts;
    // An entry with a valid URL goes out only as a URL; the other non-empty texts are joined one
    // per line.
    for (const Entry& entry : m_items) {
        if (entry.url.isValid())
            urls.append(entry.url);
        else if (!entry.text.isEmpty())
            texts.append(entry.text);
    }
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!texts.isEmpty())
        data->setText(texts.join(QLatin1Char('\n')));
    return data;
}
