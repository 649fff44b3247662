// The colour picker that huepick.dll offers: one modal dialog behind an interface. Colours are COLORREF
// values (red in the low byte); the state is the 124 bytes that the owner keeps in "HuepickState.dat".
#pragma once

#include <cstdint>

class IHuepickCallback {
public:
    // On the dialog's thread: once at opening, and after every change of the current colour.
    virtual void ColorChanged(uint32_t color) = 0;

protected:
    ~IHuepickCallback() = default;
};

// The slot order is fixed: modules built apart call through it.
class IHuepick {
public:
    // 1 for OK, 2 for Cancel or Escape, -1 when the dialog cannot be made. `callback` may be null.
    virtual int DoModal(IHuepickCallback* callback) = 0;
    // Deletes the picker.
    virtual void Release() = 0;
    virtual void SetColor(uint32_t color) = 0;
    // The last colour the dialog set, after OK and Cancel alike.
    virtual uint32_t GetColor() = 0;
    // Writes 124 into `size` and the record into `destination`, which holds 124 bytes.
    virtual void GetState(void* destination, int* size) = 0;
    // Takes up to 124 bytes of a record whose first word is 1, for the next DoModal.
    virtual void SetState(const void* source, int size) = 0;

protected:
    ~IHuepick() = default;
};

// Null when there is no memory for it.
extern "C" IHuepick* CreateHuepick();
