// A module's own control on the parameter page, for a kCustomControl parameter.
#pragma once

#include "libs/media/bytes.h"
#include "libs/win/window.h"

namespace plugin {

class ParameterControl : public win::Window {
public:
    // For EffectDescription::createControl. `Control` names its window class in kClassName, and is
    // constructed from a CREATESTRUCTA that carries `parameter`, if it has such a constructor.
    template <class Control>
    static HWND Create(HWND parent, int id, const void* parameter = nullptr) {
        static const RegisteredClass registered(Control::kClassName, Procedure<Control>);
        return win::CreateChild(parent, Control::kClassName, id, 0, kUnplaced, "",
                                const_cast<void*>(parameter));
    }

protected:
    static constexpr RECT kUnplaced = {-4, -4, 0, 0};

    // Records begin with their count. The page is told of no change during these three.
    virtual void Load(media::ByteSpan record) = 0;
    virtual media::Bytes Store() const = 0;
    virtual void Reset() = 0;
    // The bitmap resource on a button made by AddButton.
    virtual int BitmapOf(int buttonId) const = 0;

    LRESULT OnMessage(const win::Message& message) override;

    HWND Child(int id) const { return GetDlgItem(Hwnd(), id); }
    void AddChild(const char* className, int id, DWORD style) const;
    // It looks pressed while it is disabled.
    void AddButton(int id) const { AddChild("Button", id, BS_OWNERDRAW); }
    void PlaceChild(int id, int x, int y, int width, int height) const;
    void TellPage() const;

private:
    // A class must not outlive the module that holds its procedure.
    class RegisteredClass : win::Pinned {
    public:
        RegisteredClass(const char* name, WNDPROC procedure);
        ~RegisteredClass();

    private:
        const char* name_;
    };

    LRESULT Exchange(const win::Message& message);
    void DrawButton(const DRAWITEMSTRUCT& item) const;

    bool exchanging_ = false;
};

}  // namespace plugin
