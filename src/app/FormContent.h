#pragma once
// A window's content area: the form's controls stand on it, the window paints its own background
// on it, and its resizing lays the controls out again. Its size hint is the form's size.

#include <QSize>
#include <QWidget>

#include <functional>

class QPainter;

class FormContent : public QWidget {
    Q_OBJECT
public:
    FormContent(QWidget* window, const QSize& formSize);

    QSize sizeHint() const override { return m_formSize; }

    std::function<void(QPainter& g)> onPaint;
    std::function<void(const QSize& size)> onResized;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize m_formSize;
};
