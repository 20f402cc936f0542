#include "framework/widgets/WidgetServices.h"

#include "framework/DesktopServices.h"
#include "framework/FileDialogs.h"
#include "framework/MenuChooser.h"
#include "framework/MessageBox.h"
#include "framework/widgets/WindowActivation.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace fw {

namespace {
QWidget* parentWidget(QObject* parent)
{
    auto* widget = qobject_cast<QWidget*>(parent);
    return widget ? widget->window() : QApplication::activeWindow();
}

// Messages may quote text from outside (a web page, a file): it is shown as written, never read
// as markup.
void showAsPlainText(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

// A box that comes up during long work (a database error, say) waits for the user: over it the
// pointer is the arrow, not the work's busy cursor, which is back once the box is answered.
class ArrowWhileAsking {
public:
    ArrowWhileAsking()
        : m_overBusy(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_overBusy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking()
    {
        if (m_overBusy)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool m_overBusy;
};

MessageButton showMessage(const MessageDialog& dialog)
{
    const ArrowWhileAsking arrow;
    QMessageBox box(parentWidget(dialog.parent));
    if (!dialog.title.isEmpty())
        box.setWindowTitle(dialog.title);
    // A report of any length stays out of the box's own text: it scrolls in the details, and the
    // box and its buttons stay on the screen.
    if (!dialog.details.isEmpty())
        box.setDetailedText(dialog.details);
    if (dialog.plain) {
        box.setIcon(QMessageBox::NoIcon);
        box.setText(QString(dialog.message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        showAsPlainText(box);
        box.exec();
        return MessageButton::Action;
    }
    switch (dialog.icon) {
    case MessageIcon::Note:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Caution:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // A dialog attached to a window is its sheet: it blocks that window only.
    if (dialog.parent)
        box.setWindowModality(Qt::WindowModal);
    box.setText(dialog.message);
    box.setInformativeText(dialog.explanation);
    QAbstractButton* action = box.addButton(dialog.actionCaption, QMessageBox::AcceptRole);
    QAbstractButton* cancel = nullptr;
    QAbstractButton* alternate = nullptr;
    if (dialog.cancelVisible)
        cancel = box.addButton(dialog.cancelCaption, QMessageBox::RejectRole);
    if (dialog.alternateVisible)
        alternate = box.addButton(dialog.alternateCaption, QMessageBox::DestructiveRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(action));
    showAsPlainText(box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == action)
        return MessageButton::Action;
    if (cancel && clicked == cancel)
        return MessageButton::Cancel;
    if (alternate && clicked == alternate)
        return MessageButton::Alternate;
    return MessageButton::None;
}

// A row's text as written, as a combo box shows it: "&" marks no shortcut key.
QString asWritten(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

int showMenu(const MenuRequest& request)
{
    QMenu menu(parentWidget(request.parent));
    QList<QAction*> actions;
    QList<QAction*> submenuActions;
    for (const QString& item : request.items) {
        const int row = static_cast<int>(actions.size());
        if (item == QLatin1String("-")) {
            actions.append(menu.addSeparator());
            continue;
        }
        QAction* action = nullptr;
        if (request.submenus.contains(row)) {
            QMenu* submenu = menu.addMenu(asWritten(item));
            for (const QString& subitem : request.submenus.value(row))
                submenuActions.append(subitem == QLatin1String("-") ? submenu->addSeparator()
                                                                    : submenu->addAction(asWritten(subitem)));
            action = submenu->menuAction();
        } else {
            action = menu.addAction(asWritten(item));
        }
        action->setEnabled(!request.disabledRows.contains(row));
        if (request.checkedRows.contains(row)) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        actions.append(action);
    }
    QAction* chosen = menu.exec(request.globalPos);
    if (!chosen)
        return -1;
    if (submenuActions.contains(chosen))
        return static_cast<int>(actions.size() + submenuActions.indexOf(chosen));
    return static_cast<int>(actions.indexOf(chosen));
}

QString showFileDialog(const FileDialogRequest& request)
{
    const QString filter = request.filters.join(QStringLiteral(";;"));
    QWidget* parent = parentWidget(request.parent);
    if (request.kind == FileDialogRequest::Kind::Save) {
        QString start = request.directory;
        if (!request.suggestedName.isEmpty())
            start = start.isEmpty() ? request.suggestedName : start + QLatin1Char('/') + request.suggestedName;
        return QFileDialog::getSaveFileName(parent, request.prompt, start, filter);
    }
    return QFileDialog::getOpenFileName(parent, request.prompt, request.directory, filter);
}
} // namespace

void installWidgetServices()
{
    MessageBox::setPresenter(showMessage);
    MenuChooser::setPresenter(showMenu);
    FileDialogs::setPresenter(showFileDialog);
    DesktopServices::setBeepHandler([] { QApplication::beep(); });
    installWindowReactivation();
}

} // namespace fw
