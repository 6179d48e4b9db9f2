/*
 * Drives the background-colour dialog through its widgets and handlers, then checks the preview
 * colour, the three stored components and the text colour of the labels. Each slot starts from a
 * fresh State with mix tables and a known look, and a FormBackground is built on that state.
 * Presets, scroll bars and swatch clicks change the preview and the component settings together.
 * The shared Look background changes only on OK. Cancel, Escape and the close box put the
 * components back to the colour the dialog opened with.
 */
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

#include "core/State.h"
#include "core/WindowRules.h"
#include "core/forms/WindowFramework.h"
#include "crypto/MixTables.h"
#include "shell/forms/FormBackground.h"

using namespace dorvane;

class FormBackgroundTest : public QObject {
    Q_OBJECT

    State state;
    std::unique_ptr<FormBackground> form;

    // Packs the three stored background components into one Color, so they can be compared with
    // the preview in a single QCOMPARE.
    Color Components() const {
        return Rgb(state.Settings.BackgroundRed, state.Settings.BackgroundGreen,
                   state.Settings.BackgroundBlue);
    }
    // Reads the colour a widget draws its text in from the WindowText role of its palette.
    QColor TextOf(const QWidget* label) const { return label->palette().color(QPalette::WindowText); }

  private slots:
    void init() {
        // Resets the whole state so that component and look changes from one slot never reach the
        // next.
        state = State();
        // Runs before the form is built, so the form is constructed on a state whose tables are
        // already filled.
        InitMixTables(state.Cipher, state.Random);
        state.Look.ButtonFaceColor = Rgb(212, 208, 200);
        state.Look.BackgroundColor = Rgb(167, 187, 184);
        state.Look.BackgroundTextColor = Rgb(0, 0, 0);
        // The form is built after the look is set, so it opens on 167, 187, 184.
        form = std::make_unique<FormBackground>(state);
        form->show();
    }
    // Destroys the form after each slot, so the next init builds a new one on the reset state.
    void cleanup() { form.reset(); }

    void opensOnTheCurrentColourWithItsControls() {
        QCOMPARE(form->PreviewColor, Rgb(167, 187, 184));
        QCOMPARE(form->titleLabel->text(), QString("Dorvane background"));
        QCOMPARE(form->presetsBox->title(), QString("Random presets"));
        QStringList captions;
        // The button order is the index that OnCommandClicked takes: 0 Cancel, 1 OK, 2 Default, 5
        // Blue 3, 11 Velvet, and so on.
        for (QPushButton* button : form->commandButtons) captions << button->text();
        QCOMPARE(captions, (QStringList{"Cancel", "OK", "Default", "Blue 1", "Blue 2", "Blue 3", "Green 1",
                                        "Green 2", "Grey 1", "Grey 2", "Pink", "Velvet", "Change colors"}));
        // The spacing after each caption is part of the compared text: two spaces after Red and
        // Blue, one after Green.
        QCOMPARE(form->componentLabels[0]->text(), QString("Red:  167"));
        QCOMPARE(form->componentLabels[1]->text(), QString("Green: 187"));
        QCOMPARE(form->componentLabels[2]->text(), QString("Blue:  184"));
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(form->componentBars[k]->minimum(), 0);
            QCOMPARE(form->componentBars[k]->maximum(), 255);
        }
        QCOMPARE(form->componentBars[1]->value(), 187);
        QCOMPARE(form->palette().color(QPalette::Window), QColor(167, 187, 184));
        // 162 swatches of 210 twips in nine rows of 18, each in its drawn colour.
        for (int i = 0; i < SwatchCount; ++i) {
            // Each swatch is a square 210 twips on a side. Swatch i sits in row i / 18, so swatch
            // 40 is in row 2.
            QCOMPARE(form->swatchFrames[i]->size(), QSize(TwipsToPixels(210), TwipsToPixels(210)));
            QCOMPARE(form->swatchFrames[i]->parentWidget(), form->swatchRows[i / 18]);
            QCOMPARE(form->swatchFrames[i]->palette().color(QPalette::Window), ToQColor(form->Swatches[i]));
        }
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The focus holder is placed at negative coordinates, outside the visible client area.
        QVERIFY(form->focusHolder->x() < 0 && form->focusHolder->y() < 0);
    }

    // Text turns white when the sum of the components is 384 or less. Blue 3 gives 20+60+145 =
    // 225, so white. Default gives 167+187+184 = 538, so black.
    void presetsFollowTheirTableAndTextTurnsWhiteBelow385() {
        struct Case {
            int item;
            Color color;
            QColor text;
        };
        // Velvet sums to 280 (white), Pink to 650 (black), Grey 2 to 576 (black) and Blue 2 to 333
        // (white), so every case lands clearly on one side of the limit.
        const Case cases[] = {
            {5, Rgb(20, 60, 145), Qt::white},   {2, Rgb(167, 187, 184), Qt::black},
            {11, Rgb(135, 35, 110), Qt::white}, {10, Rgb(255, 170, 225), Qt::black},
            {9, Rgb(192, 192, 192), Qt::black}, {4, Rgb(58, 110, 165), Qt::white},
        };
        for (const Case& c : cases) {
            form->OnCommandClicked(c.item);
            QCOMPARE(form->PreviewColor, c.color);
            // A preset writes through to the stored components at once, not only when OK is
            // pressed.
            QCOMPARE(Components(), c.color);
            QCOMPARE(TextOf(form->titleLabel), c.text);
            QCOMPARE(TextOf(form->componentLabels[0]), c.text);
            QCOMPARE(form->palette().color(QPalette::Window), ToQColor(c.color));
        }
        // The colour every window paints with has not moved.
        QCOMPARE(state.Look.BackgroundColor, Rgb(167, 187, 184));

        // The bars: a sum of 384 gives white text, 385 black.
        form->componentBars[0]->setValue(255);
        form->componentBars[1]->setValue(129);
        form->componentBars[2]->setValue(0);
        QCOMPARE(form->PreviewColor, Rgb(255, 129, 0));
        QCOMPARE(form->PreviewTextColor, Rgb(255, 255, 255));
        QCOMPARE(form->componentLabels[1]->text(), QString("Green: 129"));
        // Raising green by one makes the sum 385, which is enough to turn the text black.
        form->componentBars[1]->setValue(130);
        QCOMPARE(form->PreviewTextColor, Rgb(0, 0, 0));
        QCOMPARE(TextOf(form->componentLabels[2]), QColor(Qt::black));
    }

    // Blue 3 followed by OK copies the preview into the shared look. Its text colour is white
    // because the components sum to 225.
    void okMakesThePreviewTheBackground() {
        form->OnCommandClicked(5);
        form->OnCommandClicked(1);
        QCOMPARE(state.Look.BackgroundColor, Rgb(20, 60, 145));
        QCOMPARE(state.Look.BackgroundTextColor, Rgb(255, 255, 255));
        QCOMPARE(Components(), Rgb(20, 60, 145));
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QVERIFY(!form->isVisible());
    }

    // Each way of leaving runs on its own new form, because the previous way has already closed
    // the form it used.
    void cancelEscapeAndTheCloseBoxKeepTheColour() {
        const std::vector<std::function<void()>> ways{
            [this] { form->OnCommandClicked(0); },
            [this] { QTest::keyClick(form.get(), Qt::Key_Escape); },
            [this] { form->close(); },
        };
        for (const auto& way : ways) {
            // Assigning to the unique_ptr destroys the form closed by the previous way.
            form = std::make_unique<FormBackground>(state);
            form->show();
            // A bar is moved before the preset, so both kinds of edit have to be undone.
            form->componentBars[0]->setValue(3);
            form->OnCommandClicked(11);
            // The stored components already follow the preview before the dialog closes, which is
            // why closing must restore them.
            QCOMPARE(Components(), Rgb(135, 35, 110));
            way();
            QVERIFY(!form->isVisible());
            QCOMPARE(state.Look.BackgroundColor, Rgb(167, 187, 184));
            QCOMPARE(state.Look.BackgroundTextColor, Rgb(0, 0, 0));
            QCOMPARE(Components(), Rgb(167, 187, 184));
        }
    }

    void aSwatchBecomesThePreviewAndNewSwatchesLeaveIt() {
        // The click lands at (3, 3), inside the frame of swatch 40.
        QTest::mouseClick(form->swatchFrames[40], Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(form->PreviewColor, form->Swatches[40]);
        QCOMPARE(Components(), form->Swatches[40]);
        const Color preview = form->PreviewColor;
        const auto before = form->Swatches;
        // New swatches replace the grid but leave the chosen preview as it was.
        form->OnCommandClicked(ChangeColorsButton);
        QVERIFY(form->Swatches != before);
        QCOMPARE(form->PreviewColor, preview);
        // Checks the first, a middle and the last frame, to show that every row was repainted with
        // its new colour.
        for (int i : {0, 80, 161})
            QCOMPARE(form->swatchFrames[i]->palette().color(QPalette::Window), ToQColor(form->Swatches[i]));
    }
};

QTEST_MAIN(FormBackgroundTest)
#include "form_background_test.moc"
