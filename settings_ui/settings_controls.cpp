/*
 * Supplies the key-based combo box and the ranged number edit used by settings pages and the
 * paging bar. Keys are stored as item data beside the captions, and the number edit works on its
 * line edit's text, so any typed value survives until a step replaces it.
 */
#include "settings_ui/settings_controls.h"

#include <QLineEdit>
#include <algorithm>

#include "util/number_text.h"

namespace tillora {

KeyCombo::KeyCombo(QWidget* parent) : QComboBox(parent) {}

void KeyCombo::SetItems(const std::vector<KeyCaption>& items) {
    const std::string key = Key();
    clear();
    for (const KeyCaption& item : items) {
        addItem(QString::fromStdString(item.caption), QString::fromStdString(item.key));
    }
    SetKey(key);
}

void KeyCombo::SetKey(const std::string& key) {
    // findData answers -1 for an unknown key, and index -1 clears the selection.
    setCurrentIndex(findData(QString::fromStdString(key)));
}

std::string KeyCombo::Key() const {
    return currentIndex() < 0 ? std::string() : currentData().toString().toStdString();
}

NumberEdit::NumberEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    setButtonSymbols(UpDownArrows);
}

void NumberEdit::SetText(const std::string& text) {
    lineEdit()->setText(QString::fromStdString(text));
}

std::string NumberEdit::Text() const {
    return lineEdit()->text().toStdString();
}

void NumberEdit::stepBy(int steps) {
    const std::string text = Text();
    const int value = IsIntStr(text) ? std::stoi(text) : minimum_;
    // std::clamp needs minimum_ not above maximum_. With 20 to 200, "198" stepped by 5 gives 200.
    SetText(std::to_string(std::clamp(value + steps, minimum_, maximum_)));
}

QAbstractSpinBox::StepEnabled NumberEdit::stepEnabled() const {
    const std::string text = Text();
    // Both arrows stay usable on text that is no integer, so one step turns it back into a number
    // in range.
    if (!IsIntStr(text)) return StepUpEnabled | StepDownEnabled;
    const int value = std::stoi(text);
    StepEnabled enabled = StepNone;
    if (value < maximum_) enabled |= StepUpEnabled;
    if (value > minimum_) enabled |= StepDownEnabled;
    return enabled;
}

}  // namespace tillora
