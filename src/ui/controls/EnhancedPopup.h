#pragma once
// A pop-up menu that tells a choice the user made with the mouse from a change the program made:
// a change that follows a press on the control raises UserSelected just before Change. It selects
// a row by its text or its row tag in one call, and keeps the previous selection in
// LastSelectedIndex for the handlers of a change. The rows are offered through the framework's
// menu chooser, so tests answer the menu like any other.

#include <QComboBox>
#include <QPersistentModelIndex>

#include <functional>

class EnhancedPopup : public QComboBox {
    Q_OBJECT
public:
    explicit EnhancedPopup(QWidget* parent = nullptr);

    // True from a press on the control until the menu closes, the next release or the end of the
    // next Change handling.
    bool UserMouseDown = false;
    // The selected row at the end of the previous Change handling; -1 before the first.
    int LastSelectedIndex = -1;

    int ListIndex() const { return currentIndex(); }
    void ListIndex(int index) { setCurrentIndex(index); }

    // Each selects the first row that matches and changes nothing when none does. Texts compare
    // ignoring letter case.
    virtual void SelectText(const QString& text);
    // The row's tag as text equals tag.
    virtual void SelectRowTag(const QString& tag);
    // The row's tag compares equal to tag.
    virtual void SelectRowTagVariant(const QVariant& tag);
    // The row's tag as a 64-bit integer equals tag.
    virtual void SelectRowTagInt64(qint64 tag);

    std::function<void()> onChange;
    std::function<void()> onUserSelected;
    // Answer true to keep the press from the control (the menu does not open).
    std::function<bool(int, int)> onMouseDown;
    std::function<bool(int, int)> onMouseUp;

    void showPopup() override;

protected:
    virtual void Change();
    virtual void UserSelected();
    virtual bool MouseDown(int x, int y);
    virtual bool MouseUp(int x, int y);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct ShownRow {
        QPersistentModelIndex place;
        QString text;
        QVariant tag;
    };
    // The row now standing for a row the menu showed; -1 when it is gone.
    int rowNow(const ShownRow& shown) const;
    void selectFirst(const std::function<bool(int)>& matches);
    void changed();
};
