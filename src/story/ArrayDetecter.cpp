/*
 * Steps a pager index either way and refreshes the two arrows after every step.
 */
#include "story/ArrayDetecter.h"

void ArrayDetecter::Add(int num) {
    Detector += num;
    DetectEnd();
}

void ArrayDetecter::Minus(int num) {
    Detector -= num;
    DetectEnd();
}

void ArrayDetecter::DetectEnd() {
    if (Right) Right->SetActive(Array != Detector + 1);
    if (Left) Left->SetActive(Detector != 0);
}
