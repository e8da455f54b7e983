#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <string>
#include <vector>

#include "settings_ui/settings_rules.h"

namespace tillora {

// Combo box that shows captions and holds the key of the chosen one; a key
// that matches no item shows an empty box.
class KeyCombo : public QComboBox {
    Q_OBJECT
public:
    explicit KeyCombo(QWidget* parent = nullptr);
    void SetItems(const std::vector<KeyCaption>& items);
    void SetKey(const std::string& key);
    std::string Key() const;
};

// Whole-number edit with up/down buttons. The buttons keep to the range;
// typed text is kept as typed so the input check can judge it.
class NumberEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    NumberEdit(int minimum, int maximum, QWidget* parent = nullptr);
    void SetText(const std::string& text);
    std::string Text() const;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int minimum_;
    int maximum_;
};

}  // namespace tillora
