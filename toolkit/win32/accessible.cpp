// What screen readers are told of a window or control where the system's own
// accessible object does not say it: a control's name where its caption does
// not say enough, and that a window presenting a message is a dialog, as the
// system's message boxes are, whose labels a screen reader reads whole. The
// window answers the accessibility request (WM_GETOBJECT) with the system's
// own accessible object for it, but for that name or role. The accessibility
// property service would set them without a wrapper, but not every system
// has it (Wine answers that it is not implemented).
#include "toolkit/win32/window.h"

#include <oleacc.h>
#include <optional>
#include <utility>

namespace toolkit::win32 {

namespace {

// What a window or control is told apart from the standard object.
struct Told {
    // Set only by nameForScreenReaders, and the role only by presentsMessage below; an empty
    // optional means the standard object's own answer is passed on unchanged.
    std::optional<std::wstring> name;
    std::optional<long> role;
};

// True only for the object itself, that is VT_I4 holding CHILDID_SELF; a request about a child
// element, such as an item of a list, goes on to the standard object.
bool self(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The standard object, with every call passed on to it but those for what
// it is told.
class ToldAccessible final : public IAccessible {
  public:
    // Takes over the caller's one reference to standard, released when this object's count reaches
    // zero, and keeps its own copy of told, so an object a screen reader still holds stays valid
    // after the window's Told is deleted at WM_NCDESTROY.
    ToldAccessible(IAccessible* standard, const Told& told) : standard_(standard), told_(told) {}
    ToldAccessible(const ToldAccessible&) = delete;
    ToldAccessible& operator=(const ToldAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // The three interfaces this object implements are answered with itself, so a client asking
        // again for IAccessible still gets the told name and role; any other interface is answered
        // by the standard object alone.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return standard_->QueryInterface(iid, object); // IOleWindow, IEnumVARIANT
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    // The count starts at 1 for the creator; at zero the wrapper releases the standard object it
    // owns before deleting itself, so nothing touches standard_ afterwards.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Passed on before the null check, so the standard object deals with a null pointer for
        // its children and for a window with no told name.
        if (!self(child) || !told_.name) {
            return standard_->get_accName(child, name);
        }
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = SysAllocString(told_.name->c_str());
        // SysAllocString gives null only when it cannot allocate; the returned BSTR belongs to the
        // caller, who frees it.
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception, wrong);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        // As with the name, the told role, e.g. ROLE_SYSTEM_DIALOG for a window presenting a
        // message, answers only for the object itself, never for its children.
        if (!self(child) || !told_.role) {
            return standard_->get_accRole(child, role);
        }
        if (role == nullptr) {
            return E_POINTER;
        }
        *role = VARIANT{}; // as VariantInit leaves it
        role->vt = VT_I4;
        role->lVal = *told_.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

  private:
    // Private, so the object is destroyed only through Release.
    ~ToldAccessible() = default;
    IAccessible* standard_;
    Told told_;
    // Changed only by Interlocked increments and decrements, so concurrent AddRef and Release
    // calls cannot lose a count.
    LONG references_ = 1;
};

// Subclass procedure installed by tell; data is the window's heap Told, owned by this subclass
// until the window is destroyed.
LRESULT CALLBACK answersAsTold(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR /*id*/, DWORD_PTR data) {
    const auto* told = reinterpret_cast<const Told*>(data);
    // The object id is compared as a 32-bit value because OBJID_CLIENT is negative and lParam may
    // arrive without sign extension on 64-bit systems; requests for other objects, such as the
    // window frame, get the default handling.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard)))) {
            // A new wrapper for each request, taking over the reference CreateStdAccessibleObject
            // gave.
            auto* answered = new ToldAccessible(standard, *told);
            // LresultFromObject takes its own reference for the client, so Release then drops the
            // creator's: on success the client's reference alone keeps the wrapper alive; when
            // answer is not positive the count reaches zero, both objects are freed, and the
            // message falls through to DefSubclassProc.
            const LRESULT answer = LresultFromObject(IID_IAccessible, wParam, answered);
            answered->Release();
            if (answer > 0) {
                return answer;
            }
        }
    }
    // WM_NCDESTROY is the last message a window receives; the subclass is removed before the Told
    // is deleted so no later call reads it, and the message still goes on to DefSubclassProc.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, answersAsTold, 0);
        delete told;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The Told moves to the heap, owned by the window's subclass with id 0 until WM_NCDESTROY deletes
// it.
void tell(HWND hwnd, Told told) {
    SetWindowSubclass(hwnd, answersAsTold, 0,
                      reinterpret_cast<DWORD_PTR>(new Told(std::move(told))));
}

} // namespace

// toUtf16 turns the UTF-8 name into the UTF-16 text that get_accName hands out.
void nameForScreenReaders(HWND control, const std::string& name) {
    tell(control, {.name = toUtf16(name), .role = std::nullopt});
}

void presentsMessage(HWND window) {
    // Only the role is told; the name stays whatever the standard object reports for the window.
    tell(window, {.name = std::nullopt, .role = ROLE_SYSTEM_DIALOG});
}

} // namespace toolkit::win32
