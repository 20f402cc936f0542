// The search field's model, opening and drawing.

#include "ui/text/TolvSearchField.h"

#include "app/MenuCommands.h"
#include "common/StringFunctions.h"
#include "ui/text/TolvSearchFieldSupportContextualMenu.h"
#include "ui/text/TolvSearchFieldSupportCore.h"
#include "ui/text/TolvSearchFieldSupportTimer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Real to integer drops the fraction, as everywhere in the program.
int toInt(double value)
{
    // static_cast truncates toward zero, so 2.9 gives 2 and -1.5 gives -1.
    return static_cast<int>(value);
}

// The well image stacks three states, each kHeight (31) rows tall: disabled at row 0, normal at
// 31, focused at 62.
constexpr int kWellRowDisabled = 0;
constexpr int kWellRowNormal = 31;
constexpr int kWellRowFocused = 62;
constexpr int kCapWidth = 14;
constexpr int kPulldownHeight = 14;
constexpr int kStopSize = 13;
} // namespace

TolvSearchField::TolvSearchField(QWidget* parent)
    : Canvas(parent)
{
    // The timer and the menu live as long as the field and only refer back to it.
    EditTimer = new TolvSearchFieldSupportTimer(this, this);
    SearchMenu = new TolvSearchFieldSupportContextualMenu(this, this);

    // Each handler is registered under its Edit menu item's name and returns whether it took the
    // command.
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditCopy"), [this] { return _EditCopy_Action(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditCut"), [this] { return _EditCut_Action(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditClear"), [this] { return _EditClear_Action(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditPaste"), [this] { return _EditPaste_Action(); });
    MenuCommands::AddMenuHandler(this, QStringLiteral("EditSelectAll"), [this] { return _EditSelectAll_Action(); });
    MenuCommands::AddEnableMenuItems(this, [this] { editMenuItemsEnabling(); });
    setAttribute(Qt::WA_InputMethodEnabled);
}

TolvSearchField::~TolvSearchField() = default;

void TolvSearchField::Open()
{
    setFixedHeight(kHeight);
    TolvSearchFieldSupportCore::Init();
    // Focus by Tab or by the field's own press handling: a press on an unfocused field only
    // focuses it, so Qt must not focus it before the press arrives. The field draws its own ring.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // These reset whatever the form set before opening, so a window must set them again in its
    // Open handler.
    UseInternalStandardMenu = false;
    DrawFocusRing = true;
    LiveSearch = false;
    CancelVisible = false;
    UpdateTextRectData();
    pSelLen = 0;
    pSelStart = 0;
    setAcceptDrops(true);
    Canvas::Open();
}

void TolvSearchField::UpdateTextRectData()
{
    pTextRect_Height = 16;
    pTextRect_Y = 8;
    // The text starts after the menu button when there is one. For a width of 200 with both a menu
    // and a cancel button, X is 30 and the width is 200-30-22=148.
    pTextRect_X = HasMenu ? 30 : 20;
    pTextRect_Width = width() - pTextRect_X - (HasCancelButton ? 22 : 16);
    // Without fonts "_" measures 0; every count and click position divides by this width.
    pTextRect_TextWidth = std::max(1, toInt(QFontMetricsF(font()).horizontalAdvance(QStringLiteral("_"))));
}

int TolvSearchField::MaxVisibleChars() const
{
    // A partly visible last character counts: 148/7 rounds up to 22. A shown cancel button takes 3
    // more, leaving 19.
    int n = static_cast<int>(std::ceil(static_cast<double>(pTextRect_Width) / pTextRect_TextWidth));
    if (CancelVisible)
        n -= 3;
    return std::max(n, 0);
}

void TolvSearchField::DrawTextString(QPainter& g, const QString& text, const QColor& c)
{
    const int visible = MaxVisibleChars();
    // Text past the visible count is cut off. Counting is by characters, so a surrogate pair is
    // never split.
    const QString shown = characters(text, 0, visible);
    QColor colour = c;
    // A disabled field draws the colour at half its HSV value.
    if (!isEnabled()) {
        int h = 0;
        int s = 0;
        int v = 0;
        c.getHsv(&h, &s, &v);
        colour = QColor::fromHsv(h, s, v / 2);
    }
    g.setPen(colour);
    const double ascent = QFontMetricsF(g.font()).ascent();
    // The text is centred on the rectangle's middle by half the ascent. With Y 8, height 16 and
    // ascent 12, the baseline is 8+8+6-2=20.
    const int baseline = toInt(pTextRect_Y + pTextRect_Height / 2.0 + ascent / 2.0 - 2);
    g.drawText(pTextRect_X + 1, baseline, shown);
}

QColor TolvSearchField::pGrayScaleColor(const QColor& c)
{
    const int v = toInt((c.red() + c.green() + c.blue()) / 3.0);
    return QColor(v, v, v);
}

void TolvSearchField::drawCaret(QPainter& g, const QColor& c)
{
    // The caret shows only when there is no selection and the blink flag is on.
    if (pSelLen != 0 || !privateShowCariot)
        return;
    const QFontMetricsF metrics(g.font());
    // The caret's x is the width of the shown text from BasePos up to the caret. A caret before
    // BasePos is drawn at the left edge.
    const int cx = pTextRect_X + toInt(metrics.horizontalAdvance(part(BasePos, std::max(0, pSelStart - BasePos))) + 1);
    g.setPen(c);
    g.drawLine(cx, pTextRect_Y, cx, pTextRect_Y + pTextRect_Height - 1);
}

void TolvSearchField::Paint(QPainter& g)
{
    const int W = g.device()->width();
    const int row = !isEnabled() ? kWellRowDisabled : (HasFocus && DrawFocusRing ? kWellRowFocused : kWellRowNormal);
    // The pulldown image stacks its states in kPulldownHeight steps: 0, 14 and 28.
    const int menuRow = !isEnabled() ? 0 : (HasFocus && DrawFocusRing ? 2 * kPulldownHeight : kPulldownHeight);

    if (TolvSearchFieldSupportCore::pInited()) {
        const QImage& well = TolvSearchFieldSupportCore::SearchWellImage();
        g.drawImage(QRect(0, 0, kCapWidth, kHeight), well, QRect(0, row, kCapWidth, kHeight));
        // The middle is stretched from the single pixel column 15 and is skipped when the width
        // leaves no room between the two caps.
        if (W - 2 * kCapWidth > 0)
            g.drawImage(QRect(kCapWidth, 0, W - 2 * kCapWidth, kHeight), well, QRect(15, row, 1, kHeight));
        g.drawImage(QRect(W - kCapWidth, 0, kCapWidth, kHeight), well, QRect(16, row, kCapWidth, kHeight));
        if (HasMenu)
            g.drawImage(QRect(10, 9, 19, kPulldownHeight), TolvSearchFieldSupportCore::SearchPulldownImage(),
                        QRect(0, menuRow, 19, kPulldownHeight));
        if (HasCancelButton && CancelVisible) {
            // The stop icon's cells lie side by side: normal at x 0, hovered at 13, pressed at 26.
            const int cell = CancelButtonPressed ? 2 * kStopSize : (OverCancelButton ? kStopSize : 0);
            g.drawImage(QRect(W - 22, 9, kStopSize, kStopSize), TolvSearchFieldSupportCore::StopIcon(),
                        QRect(cell, 0, kStopSize, kStopSize));
        }
    }

    // This is recomputed on every paint, so a resize or font change takes effect at once.
    UpdateTextRectData();
    g.setFont(font());
    if (!pText.isEmpty() && isEnabled()) {
        const QFontMetricsF metrics(g.font());
        if (pSelLen > 0) {
            const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
            const int a = toInt(metrics.horizontalAdvance(part(BasePos, std::max(0, pSelStart - BasePos)))) + 2;
            const int b = toInt(metrics.horizontalAdvance(part(pSelStart, pSelLen)));
            // The selection is greyed while the field is unfocused.
            g.fillRect(pTextRect_X + a, pTextRect_Y, b, pTextRect_Height, HasFocus ? highlight : pGrayScaleColor(highlight));
        }
        DrawTextString(g, part(BasePos), QColor(Qt::black));
        drawCaret(g, QColor(Qt::black));
    } else if (!pText.isEmpty()) {
        DrawTextString(g, part(BasePos), QColor(0x70, 0x70, 0x70));
    } else if (HasFocus) {
        drawCaret(g, QColor(Qt::black));
    } else {
        // The placeholder appears only while the text is empty and the field is unfocused.
        DrawTextString(g, PlaceHolderText, isEnabled() ? QColor(0x70, 0x70, 0x70) : QColor(0xD0, 0xD0, 0xD0));
    }

    // The canvas's own painting comes last, after everything the field drew.
    Canvas::Paint(g);
}

void TolvSearchField::Update()
{
    update();
}

void TolvSearchField::setPlaceHolder(const QString& text)
{
    PlaceHolderText = text;
    Update();
}

QString TolvSearchField::part(int start, int count) const
{
    return characters(pText, start, count);
}

QString TolvSearchField::characters(const QString& text, int start, int count)
{
    // The list holds one more entry than the text has characters, the last being the text's
    // length. For "a😀b" it is [0,1,3,4]: 3 characters, and characters(text,1,1) gives mid(1,2),
    // the emoji.
    const QList<qsizetype> starts = StringFunctions::CharacterStarts(text);
    const int length = static_cast<int>(starts.size() - 1);
    const int from = std::clamp(start, 0, length);
    // A negative count runs to the end. The sum is taken in 64 bits so a huge count cannot
    // overflow before it is clamped to the text.
    const int to = count < 0 ? length : static_cast<int>(std::clamp<qint64>(qint64(from) + count, from, length));
    return text.mid(starts.at(from), starts.at(to) - starts.at(from));
}

int TolvSearchField::characterCount(QStringView text)
{
    return static_cast<int>(StringFunctions::CharacterStarts(text).size() - 1);
}
