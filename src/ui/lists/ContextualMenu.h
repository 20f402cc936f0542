#pragma once
// A contextual menu placed on a window like a control: rows added by text and deleted all at once,
// opened modally at the mouse through the framework's menu chooser. The chosen row's text arrives
// with the Action event before Open returns.

#include <QObject>
#include <QStringList>

#include <functional>

class ContextualMenu : public QObject {
    Q_OBJECT
public:
    explicit ContextualMenu(QObject* parent = nullptr);

    void AddRow(const QString& text);
    void DeleteAllRows();
    int ListCount() const { return static_cast<int>(m_rows.size()); }
    QString List(int row) const { return m_rows.value(row); }

    // Shows the menu at the mouse and waits until it closes.
    void Open();

    std::function<void(const QString&)> onAction;

protected:
    virtual void Action(const QString& chosen);

private:
    QStringList m_rows;
};
