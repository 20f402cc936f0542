/*
 * Checks the pictures FWPushbutton keeps for its normal, pressed and disabled states: their
 * opacity and capsule shape, the vertical gradient, where a long caption is shortened with "..."
 * in each, that a font change waits for the next caption, and that a click raises onAction. Form
 * stacks buttons in a shown window. facesOf walks a button through its three states and grabs
 * ShownPicture after each. whitePixels counts near-white pixels inside the capsule to tell whether
 * a caption was drawn. Shortening is checked by comparing a long caption's faces with those of
 * buttons given already-shortened captions.
 */
#include "common/StringFunctions.h"
#include "testlib/TestMain.h"
#include "ui/floating/FWPushbutton.h"

#include <QWidget>

namespace {

// Pushbuttons 80 by 22, as the import sheet has its Import button, in a shown window.
struct Form {
    QWidget window;
    // 300 by 200 holds the three stacked buttons the shortening test adds; the lowest ends at y =
    // 122.
    explicit Form() { window.resize(300, 200); }

    FWPushbutton* add(const QString& caption, int width = 80)
    {
        auto* button = new FWPushbutton(&window);
        // The new button is already one of the window's children when they are counted. With only
        // buttons as children, the first sits at y = 40, the second at 70 and the third at 100,
        // each 22 high with 8 pixels between.
        button->setGeometry(10, 10 + 30 * window.children().size(), width, 22);
        // Font and size are set before Caption because fontChangesWaitForTheNextCaption shows that
        // the faces take the font in force when the caption is set.
        button->TextFont = QStringLiteral("SmallSystem");
        button->TextSize = 0;
        button->Caption(caption);
        return button;
    }
    void show()
    {
        window.show();
        // Aborts the whole run rather than letting the pixel checks fail on a window that never
        // appeared.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("window not exposed");
    }
};

// The three pictures a button shows: normal, pressed, disabled.
struct Faces {
    QImage normal, pressed, disabled;
};

// Order matters here. The normal face is taken after RefreshState(false), the pressed one while
// the mouse is held down at (5, 5), and the disabled one after EnablePress(false). The button is
// enabled again at the end so that later presses and clicks reach it.
Faces facesOf(FWPushbutton* button)
{
    Faces faces;
    button->RefreshState(false);
    faces.normal = button->ShownPicture();
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, {5, 5});
    faces.pressed = button->ShownPicture();
    // The release is sent at (-5, -5), outside the button's rectangle.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, {-5, -5});
    button->EnablePress(false);
    faces.disabled = button->ShownPicture();
    button->EnablePress(true);
    return faces;
}

// Counts pixels whose red channel is above 0xE0, skipping 4 rows at the top and bottom and 12
// columns at each end to keep clear of the border and the rounded ends. For an 80 by 22 face that
// is columns 12 to 67 and rows 4 to 17, 56 × 14 = 784 pixels. Only red is read, so any light pixel
// counts.
int whitePixels(const QImage& picture)
{
    int count = 0;
    for (int y = 4; y < picture.height() - 4; ++y)
        for (int x = 12; x < picture.width() - 12; ++x)
            count += qRed(picture.pixel(x, y)) > 0xE0 ? 1 : 0;
    return count;
}

// A caption whose width in the button's font lies in (from, to].
QString captionWiderThan(int from, int to)
{
    QString caption;
    // Appends a, b, ..., z and then a again, one letter at a time, measuring each prefix in the
    // font and size Form gives its buttons. It returns the first prefix whose width falls in
    // (from, to]. If none of 60 letters lands in range, it returns an empty string, which the
    // caller rejects.
    for (QChar c = QLatin1Char('a'); caption.size() < 60; c = QChar(c.unicode() == 'z' ? 'a' : c.unicode() + 1)) {
        caption += c;
        const double width = StringFunctions::GetStringWidth(caption, QStringLiteral("SmallSystem"), 0);
        if (width > from && width <= to)
            return caption;
    }
    return {};
}

} // namespace

class TestFWPushbutton : public QObject {
    Q_OBJECT
private slots:
    void masksGiveEachFaceItsOpacity()
    {
        Form form;
        auto* button = form.add(QStringLiteral("Import"));
        form.show();
        QVERIFY(button->EnablePress());
        const Faces faces = facesOf(button);
        // The expected alphas come to 238 for the normal face, 255 for the pressed one and 102 for
        // the disabled one (0x11 = 17 and 0x99 = 153 taken from 255).
        const QList<std::pair<QImage, int>> expected{{faces.normal, 255 - 0x11},
                                                     {faces.pressed, 255},
                                                     {faces.disabled, 255 - 0x99}};
        for (const auto& [face, alpha] : expected) {
            QCOMPARE(face.size(), QSize(80, 22));
            // Inside the capsule: the face's opacity; its rounded ends leave the corners clear.
            QCOMPARE(qAlpha(face.pixel(40, 11)), alpha);
            // (3, 11) lies at mid-height three pixels from the left end, so the rounding still
            // leaves it inside, while the four extreme corners checked next stay transparent.
            QCOMPARE(qAlpha(face.pixel(3, 11)), alpha);
            for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 21), QPoint(79, 21)})
                QCOMPARE(qAlpha(face.pixel(corner)), 0);
        }
        // The pressed face is lighter than the normal one, with the same caption.
        QVERIFY(qRed(faces.pressed.pixel(20, 3)) > qRed(faces.normal.pixel(20, 3)));
        // Both faces of "Import" hold white pixels, while the empty caption in
        // gradientRunsFromTopToBottomColour gives none, so this count reflects the caption.
        QVERIFY(whitePixels(faces.normal) > 0);
        QVERIFY(whitePixels(faces.pressed) > 0);
    }

    void gradientRunsFromTopToBottomColour()
    {
        Form form;
        auto* button = form.add(QString());
        form.show();
        const Faces faces = facesOf(button);
        // Away from the border: row 3 is near the top colour, row 18 near the bottom one.
        QVERIFY(qAbs(qRed(faces.normal.pixel(40, 3)) - 0x3D) < 8);
        // Only red is compared, with 8 of slack for the normal face and 10 for the pressed one;
        // row 18 lies as far from the 22-row face's bottom edge as row 3 does from its top.
        QVERIFY(qAbs(qRed(faces.normal.pixel(40, 18)) - 0x1B) < 8);
        QVERIFY(qAbs(qRed(faces.pressed.pixel(40, 3)) - 0xA1) < 10);
        QVERIFY(qAbs(qRed(faces.pressed.pixel(40, 18)) - 0x6C) < 10);
        // An empty caption: plain capsules.
        QCOMPARE(whitePixels(faces.normal), 0);
        QCOMPARE(whitePixels(faces.pressed), 0);
        QCOMPARE(whitePixels(faces.disabled), 0);
    }

    void longCaptionsAreShortenedPerFace_data()
    {
        // W is the 80-pixel button width. In the first row the caption is wider than 72 but at
        // most 79, so it overflows a 72-pixel space but fits in 80. In the second it is wider than
        // 90, so it overflows both.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("pressedShortened");
        QTest::newRow("wider than W - 8, not than W") << 80 - 8 << 79 << false;
        QTest::newRow("wider than W") << 90 << 200 << true;
    }

    void longCaptionsAreShortenedPerFace()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, pressedShortened);
        const QString caption = captionWiderThan(from, to);
        QVERIFY(!caption.isEmpty());
        // Truncating to 72 must really add "...", which confirms the caption is too wide for 72 as
        // the row intends.
        const QString shortened = StringFunctions::TruncString(caption, 72, true, QStringLiteral("SmallSystem"), 0);
        QVERIFY(shortened.contains(QStringLiteral("...")));

        Form form;
        auto* full = form.add(caption);
        // A button whose caption is the shortened text draws it as it is in every face.
        auto* reference = form.add(shortened);
        // Holds the caption shortened to the whole 80-pixel width; it is built in both rows but
        // compared only in the second.
        auto* narrowReference = form.add(StringFunctions::TruncString(caption, 80, true, QStringLiteral("SmallSystem"), 0));
        form.show();
        const Faces fullFaces = facesOf(full);
        const Faces referenceFaces = facesOf(reference);
        // Equal normal faces mean the normal face shortens its caption to 72 pixels, W - 8, in
        // both rows.
        QCOMPARE(fullFaces.normal, referenceFaces.normal);
        if (pressedShortened) {
            const Faces narrow = facesOf(narrowReference);
            // With a caption wider than 80, the pressed and disabled faces match the 80-pixel
            // shortening, so these two faces use the button's whole width.
            QCOMPARE(fullFaces.pressed, narrow.pressed);
            QCOMPARE(fullFaces.disabled, narrow.disabled);
        } else {
            // With a caption between 73 and 79 pixels wide, the pressed and disabled faces differ
            // from the 72-pixel shortening, so these two faces do not apply it.
            QVERIFY(fullFaces.pressed != referenceFaces.pressed);
            QVERIFY(fullFaces.disabled != referenceFaces.disabled);
        }
    }

    void fontChangesWaitForTheNextCaption()
    {
        Form form;
        auto* button = form.add(QStringLiteral("Import"));
        form.show();
        const Faces before = facesOf(button);
        button->TextSize = 18;
        button->TextFont = QStringLiteral("System");
        // The new size and font leave the faces already built untouched.
        QCOMPARE(facesOf(button).normal, before.normal);
        // Setting the same caption text again rebuilds the faces with the new font, so assigning
        // Caption is what picks up TextFont and TextSize.
        button->Caption(QStringLiteral("Import"));
        QVERIFY(facesOf(button).normal != before.normal);
    }

    void clickRaisesAction()
    {
        Form form;
        auto* button = form.add(QStringLiteral("Import"));
        int actions = 0;
        button->onAction = [&] { ++actions; };
        form.show();
        // A full press and release at the middle of the 80 by 22 button must count exactly one
        // action.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, {40, 11});
        QCOMPARE(actions, 1);
    }
};

POMRITH_TEST(TestFWPushbutton)
#include "TestFWPushbutton.moc"
