/*
 * A clickable horizontal heading strip with fixed section order, whose hinted height is m_height:
 * 21 unless the list changes it.
 */
#pragma once
// The list box's heading strip, with a height of the list's choosing.

#include <QHeaderView>

class ListHeaderView : public QHeaderView {
public:
    static constexpr int kDefaultHeight = 21;

    explicit ListHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setSectionsMovable(false);
        setStretchLastSection(false);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Sends mouse moves even while no button is held.
        setMouseTracking(true);
    }
    QSize sizeHint() const override
    {
        // Keeps the base width hint and replaces only the height.
        QSize size = QHeaderView::sizeHint();
        size.setHeight(m_height);
        return size;
    }
    int m_height = kDefaultHeight;
};
