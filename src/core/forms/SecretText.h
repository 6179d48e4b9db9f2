#pragma once
// Texts of secret boxes leave no copy in freed memory. A QLineEdit keeps its text and, apart from
// it, the text it shows (its own copy, unless masked); both go back to the heap as they are when
// the box's text changes. A window holds on to them across the change and overwrites them once it
// is their last holder, which is when Qt has let go of them.

#include <QString>
#include <vector>

class QLineEdit;

namespace dorvane {

// Overwrites the characters when text is their only holder (never shared ones: another holder
// still reads them), then empties text.
void WipeQString(QString& text);

class HeldBoxTexts {
  public:
    HeldBoxTexts() = default;
    HeldBoxTexts(const HeldBoxTexts&) = delete;
    HeldBoxTexts& operator=(const HeldBoxTexts&) = delete;
    ~HeldBoxTexts();

    // Before a change of the box: its text and the text it shows.
    void Hold(const QLineEdit* box);
    // A text handed to Qt (the clipboard's), until Qt lets go of it.
    void Hold(QString text);
    // Overwrites and lets go what the boxes no longer hold.
    void Sweep();
    // Empties the box without a signal and overwrites what it held.
    void ClearBox(QLineEdit* box);

  private:
    std::vector<QString> held_;
};

}  // namespace dorvane
