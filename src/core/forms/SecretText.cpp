#include "core/forms/SecretText.h"

#include <string.h>

#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace dorvane {

void WipeQString(QString& text) {
    // isDetached is false for shared and for static texts; data() of a detached text copies nothing.
    if (text.isDetached() && !text.isEmpty())
        explicit_bzero(text.data(), sizeof(QChar) * static_cast<size_t>(text.size()));
    text = QString();
}

HeldBoxTexts::~HeldBoxTexts() {
    Sweep();
}

void HeldBoxTexts::Hold(const QLineEdit* box) {
    Hold(box->text());
    Hold(box->displayText());
}

void HeldBoxTexts::Hold(QString text) {
    // Held twice, a text would never come back to one holder.
    const bool held = std::any_of(held_.begin(), held_.end(),
                                  [&](const QString& h) { return h.constData() == text.constData(); });
    if (!text.isEmpty() && !held) held_.push_back(std::move(text));
}

void HeldBoxTexts::Sweep() {
    const auto released = std::stable_partition(held_.begin(), held_.end(),
                                                [](const QString& text) { return !text.isDetached(); });
    for (auto it = released; it != held_.end(); ++it) WipeQString(*it);
    held_.erase(released, held_.end());
}

void HeldBoxTexts::ClearBox(QLineEdit* box) {
    Hold(box);
    const QSignalBlocker quiet(box);
    box->setText(QString());  // not clear(): that keeps every character in the undo steps
    Sweep();
}

}  // namespace dorvane
