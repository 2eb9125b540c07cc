// A control's name for screen readers where its caption does not say enough:
// the control answers the accessibility request (WM_GETOBJECT) with the
// system's own accessible object for it, but for that name. The
// accessibility property service would set it without a wrapper, but not
// every system has it (Wine answers that it is not implemented).
#include "toolkit/win32/window.h"

#include <oleacc.h>

namespace toolkit::win32 {

namespace {

// The standard object, with every call but the name passed on to it.
class NamedAccessible final : public IAccessible {
  public:
    // Takes over the caller's reference to standard and copies the name, so a client still holding
    // this object after the window is destroyed does not read the string deleted at WM_NCDESTROY.
    NamedAccessible(IAccessible* standard, const std::wstring& name)
        : standard_(standard), name_(name) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // Itself for the interfaces it implements, so a client asking again for IAccessible keeps
        // the name; any other interface comes from the standard object alone.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return standard_->QueryInterface(iid, object); // IOleWindow, IEnumVARIANT
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    // The count starts at 1 for the creator; at zero it releases the standard object it owns and
    // then deletes itself.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Any child element, e.g. an item a list reports, keeps the standard object's name; only
        // CHILDID_SELF carried as VT_I4 gets name_, and the pointer is checked only after that, so
        // the standard object handles a null one for children.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) {
            return standard_->get_accName(child, name);
        }
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = SysAllocString(name_.c_str());
        // The BSTR goes to the caller to free; a null result from SysAllocString means it could
        // not allocate.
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
        return standard_->get_accRole(child, role);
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
    // Private, so destruction happens only through Release.
    ~NamedAccessible() = default;
    IAccessible* standard_;
    std::wstring name_;
    // Interlocked changes keep concurrent AddRef and Release calls from losing a count.
    LONG references_ = 1;
};

// Subclass procedure; data is the heap name set by nameForScreenReaders, owned by this subclass.
LRESULT CALLBACK answersWithName(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR /*id*/, DWORD_PTR data) {
    const auto* name = reinterpret_cast<const std::wstring*>(data);
    // Compared as 32 bits since OBJID_CLIENT is negative and lParam may not be sign-extended on
    // 64-bit systems; other objects, such as the non-client frame, get the default answer.
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard)))) {
            // A new wrapper for each request, taking over the standard object's reference.
            auto* named = new NamedAccessible(standard, *name);
            // LresultFromObject adds the client's reference, so the Release below leaves the
            // wrapper alive only if the object went out; when answer is not positive the count
            // reaches zero, both objects are freed and the request falls through to
            // DefSubclassProc.
            const LRESULT answer = LresultFromObject(IID_IAccessible, wParam, named);
            named->Release();
            if (answer > 0) {
                return answer;
            }
        }
    }
    // WM_NCDESTROY is the window's last message: the subclass comes off before the name is
    // deleted, and the message still reaches the default handling.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, answersWithName, 0);
        delete name;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

void nameForScreenReaders(HWND control, const std::string& name) {
    // The name is converted to UTF-16 once here and kept on the heap until WM_NCDESTROY, so each
    // request only copies it.
    SetWindowSubclass(control, answersWithName, 0,
                      reinterpret_cast<DWORD_PTR>(new std::wstring(toUtf16(name))));
}

} // namespace toolkit::win32
