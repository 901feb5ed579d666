/*
 * Moves a linked slider by a button's amount; without a slider, nothing happens.
 */
#include "settings/ButtonController.h"

#include "engine/ui/Slider.h"

void ButtonController::Add(int Number) {
    if (sl) sl->SetValue(sl->value() + static_cast<float>(Number));
}

void ButtonController::AddFloat(float Number) {
    if (sl) sl->SetValue(sl->value() + Number / 100.0f);
}
