#pragma once
// What the research and tools windows offer the main window until their subsystems bring the real
// windows: a window in the Window menu that ShowME points at a site (its URL shown) and brings to
// the front.

#include "app/WindowMenuWindow.h"

class QLabel;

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
