#pragma once
// What a drag carries: one or more items, each a text or a file, visited with NextItem. A drag
// made by a list starts with one empty item that the list's DragRow handler fills.

#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <memory>

class DragItem {
public:
    DragItem();
    // The items of a drop: one per URL, else one holding the text.
    explicit DragItem(const QMimeData* data);

    bool TextAvailable() const;
    QString Text() const;
    void setText(const QString& text);

    // The item's file or link, when it is one.
    bool UrlAvailable() const;
    QUrl Url() const;

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // Moves to the next item; false (and stays) when there is none.
    bool NextItem();

    // The data to put on a drag made from this item.
    std::unique_ptr<QMimeData> toMimeData() const;

private:
    struct Entry {
        QString text;
        QUrl url;
    };
    QList<Entry> m_items;
    int m_current = 0;
};
