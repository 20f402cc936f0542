/*
 * Builds the spelling panel as a tool dialog: a word field beside Correct, and a guess list beside
 * Find Next and Ignore. Guesses come from the shared NSSpellChecker through the Cocoa bridge. Each
 * button sends its selector to that checker, with the checker itself as the argument.
 * SpellingPanelWindow creates the panel without a parent and holds it in a QPointer, so every call
 * first checks that the panel still exists. It deletes the panel only while the application object
 * is alive.
 */
#include "ui/text/SpellingPanel.h"

#include "ui/text/Cocoa.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

SpellingPanel::SpellingPanel(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SpellingPanel"));
    setWindowTitle(QStringLiteral("Spelling"));
    setModal(false);
    // Qt::Tool makes the panel a floating utility window rather than an ordinary top-level one.
    setWindowFlag(Qt::Tool);

    WordField = new QLineEdit(this);
    WordField->setObjectName(QStringLiteral("WordField"));
    Guesses = new QListWidget(this);
    Guesses->setObjectName(QStringLiteral("Guesses"));
    CorrectButton = new QPushButton(QStringLiteral("Correct"), this);
    CorrectButton->setObjectName(QStringLiteral("CorrectButton"));
    FindNextButton = new QPushButton(QStringLiteral("Find Next"), this);
    FindNextButton->setObjectName(QStringLiteral("FindNextButton"));
    IgnoreButton = new QPushButton(QStringLiteral("Ignore"), this);
    IgnoreButton->setObjectName(QStringLiteral("IgnoreButton"));
    // With auto-default off, none of these buttons becomes the dialog's default, so Return in the
    // word field presses none of them.
    for (QPushButton* button : {CorrectButton, FindNextButton, IgnoreButton})
        button->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(WordField, 0, 0);
    layout->addWidget(CorrectButton, 0, 1);
    // The guess list spans rows 1 to 3 of column 0, so Find Next and Ignore stack beside it.
    layout->addWidget(Guesses, 1, 0, 3, 1);
    layout->addWidget(FindNextButton, 1, 1);
    layout->addWidget(IgnoreButton, 2, 1);

    // A guess chosen in the list becomes the correction.
    connect(Guesses, &QListWidget::currentTextChanged, WordField, [this](const QString& guess) {
        // Clearing the list emits an empty current text; skipping it keeps the word field from
        // being blanked.
        if (!guess.isEmpty())
            WordField->setText(guess);
    });
    connect(CorrectButton, &QPushButton::clicked, this, [this] { sendAction("_correct:"); });
    connect(FindNextButton, &QPushButton::clicked, this, [this] { sendAction("_findNext:"); });
    connect(IgnoreButton, &QPushButton::clicked, this, [this] { sendAction("_ignore:"); });
}

void SpellingPanel::showMisspelledWord(const QString& word)
{
    // The list is cleared before the new word is set, so any signal from the clearing cannot
    // overwrite the new word.
    Guesses->clear();
    WordField->setText(word);
    const ObjCRuntime::Id checker =
        Cocoa::send(Cocoa::ClassRef(QStringLiteral("NSSpellChecker")), QStringLiteral("sharedSpellChecker")).toInt();
    // An empty word asks the checker for nothing and leaves the list empty.
    if (!word.isEmpty())
        Guesses->addItems(Cocoa::send(checker, QStringLiteral("guessesForWord:"), {word}).toStringList());
}

void SpellingPanel::sendAction(const char* selector)
{
    const ObjCRuntime::Id checker =
        Cocoa::send(Cocoa::ClassRef(QStringLiteral("NSSpellChecker")), QStringLiteral("sharedSpellChecker")).toInt();
    // The checker is passed as the action's argument, as if it were the sender.
    Cocoa::send(checker, QString::fromLatin1(selector), {checker});
}

SpellingPanelWindow::SpellingPanelWindow()
    : m_panel(new SpellingPanel)
{
}

SpellingPanelWindow::~SpellingPanelWindow()
{
    // A window can only go while the application object exists; at the very end it is left.
    if (QCoreApplication::instance())
        delete m_panel.data();
}

void SpellingPanelWindow::orderFront()
{
    // The QPointer becomes null once the panel has been deleted, and then the call does nothing.
    if (!m_panel)
        return;
    m_panel->show();
    m_panel->raise();
}

void SpellingPanelWindow::showMisspelledWord(const QString& word)
{
    if (m_panel)
        m_panel->showMisspelledWord(word);
}

QString SpellingPanelWindow::wordFieldText() const
{
    // Once the panel is gone, the word field reads as an empty string.
    return m_panel ? m_panel->WordField->text() : QString();
}
