#pragma once
// The rank-checker import window, as far as the main window needs it for now: the shared window
// that Show brings up. The import subsystem replaces it with the real window.

#include <QWidget>

class WNDVelmoraImport : public QWidget {
    Q_OBJECT
public:
    static WNDVelmoraImport* instance();
    void Show();

private:
    WNDVelmoraImport();
};
