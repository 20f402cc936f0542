#pragma once
// The stand-ins that later subsystems' windows have until the real windows come.

#include "app/WindowMenuWindow.h"

class QLabel;

// A plain window with a title and a size, deleted when it is closed; Show brings it to the front.
class StandInWindow : public QWidget {
    Q_OBJECT
public:
    void Show();

protected:
    StandInWindow(const QString& title, const QSize& size);
};

// What the research and tools windows offer the main window: a window in the Window menu that
// ShowME points at a site (its URL shown) and brings to the front.

class SiteStandInWindow : public WindowMenuWindow {
    Q_OBJECT
public:
    void ShowME(qint64 urlId);
    // The site of the last ShowME; 0 before any.
    qint64 URLId() const { return mURLId; }

protected:
    SiteStandInWindow(const QString& title, const QSize& size);

private:
    QLabel* txtURL = nullptr;
    qint64 mURLId = 0;
};
