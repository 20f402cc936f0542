#pragma once
// The spelling panel: a non-modal window showing the misspelled word in an editable word field,
// the checker's guesses for it, and the buttons Correct, Find Next and Ignore, which send the
// panel's actions to the shared spell checker.

#include "host/CocoaSystem.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;

class SpellingPanel : public QDialog {
    Q_OBJECT
public:
    explicit SpellingPanel(QWidget* parent = nullptr);

    QLineEdit* WordField = nullptr;
    QListWidget* Guesses = nullptr;
    QPushButton* CorrectButton = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* IgnoreButton = nullptr;

    void showMisspelledWord(const QString& word);

private:
    // Sends the action to the shared spell checker, as the system panel does.
    void sendAction(const char* selector);
};

// The panel as the runtime's spell checker reaches it; the window is made with it.
class SpellingPanelWindow : public CocoaSystem::SpellingPanelPort {
public:
    SpellingPanelWindow();
    ~SpellingPanelWindow() override;

    void orderFront() override;
    void showMisspelledWord(const QString& word) override;
    QString wordFieldText() const override;

    SpellingPanel* panel() const { return m_panel; }

private:
    QPointer<SpellingPanel> m_panel;
};
