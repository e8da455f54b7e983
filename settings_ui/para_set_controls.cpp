/*
 * Implements a combo box addressed by key rather than index, and a whole-number edit whose arrows
 * stay within a range while typed text is left as it is. Neither class keeps a copy of its value;
 * Key() and Text() read it from the widget.
 */
#include "settings_ui/para_set_controls.h"

#include <QLineEdit>
#include <algorithm>

#include "util/number_text.h"

namespace tillora {

TKeyCombo::TKeyCombo(QWidget* parent) : QComboBox(parent) {}

void TKeyCombo::SetItems(const std::vector<KeyCaption>& items) {
    const std::string key = Key();
    clear();
    for (const KeyCaption& item : items) {
        addItem(QString::fromStdString(item.caption), QString::fromStdString(item.key));
    }
    // Adding to an empty combo selects the first item, so the earlier key is restored, or the box
    // emptied if that key is gone.
    SetKey(key);
}

void TKeyCombo::SetKey(const std::string& key) {
    setCurrentIndex(findData(QString::fromStdString(key)));
}

std::string TKeyCombo::Key() const {
    return currentIndex() < 0 ? std::string() : currentData().toString().toStdString();
}

TNumberEdit::TNumberEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    setButtonSymbols(UpDownArrows);
}

void TNumberEdit::SetText(const std::string& text) {
    lineEdit()->setText(QString::fromStdString(text));
}

std::string TNumberEdit::Text() const {
    return lineEdit()->text().toStdString();
}

void TNumberEdit::stepBy(int steps) {
    const std::string text = Text();
    // Text that is no integer counts as the minimum: with a range of 20 to 200, "abc" stepped up
    // once gives 21.
    const int value = IsIntStr(text) ? std::stoi(text) : minimum_;
    SetText(std::to_string(std::clamp(value + steps, minimum_, maximum_)));
}

QAbstractSpinBox::StepEnabled TNumberEdit::stepEnabled() const {
    const std::string text = Text();
    if (!IsIntStr(text)) return StepUpEnabled | StepDownEnabled;
    const int value = std::stoi(text);
    StepEnabled enabled = StepNone;
    if (value < maximum_) enabled |= StepUpEnabled;
    if (value > minimum_) enabled |= StepDownEnabled;
    return enabled;
}

}  // namespace tillora
