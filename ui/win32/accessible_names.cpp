/*
 * Gives a control's accessibility object a chosen role and name. Describe subclasses the control
 * with AnswerWithDescription and hands it a Description on the heap. On each WM_GETOBJECT for the
 * client area, the subclass wraps a freshly made standard object in a NamedAccessible and returns
 * it through LresultFromObject. NamedAccessible answers the name, the role and a checked state
 * itself, and passes every other call on to the wrapped object. When the control gets
 * WM_NCDESTROY, the subclass is removed and the Description deleted.
 */
#include "ui/win32/accessible_names.h"

// These build on windows.h.
#include <commctrl.h>
#include <oleacc.h>

#include <utility>

namespace brisolt {
namespace {

// Copied into each NamedAccessible, so a wrapper can outlive the Description that the subclass
// owns.
struct Description {
  LONG role;
  std::wstring name;
};

// True only for a VT_I4 child id equal to CHILDID_SELF, which asks about the control itself rather
// than one of its parts.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The standard object of a control with our role and name; every other call goes to it.
class NamedAccessible final : public IAccessible {
 public:
  NamedAccessible(IAccessible* standard, HWND control, const Description& description)
      : standard_(standard), control_(control), description_(description) {}
  // Gives back the reference that CreateStdAccessibleObject handed over.
  ~NamedAccessible() { standard_->Release(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // All three interfaces are answered with the same pointer, since IAccessible derives from
    // IDispatch, which derives from IUnknown.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  // The object deletes itself when the count reaches 0, so no caller may use it after its last
  // Release.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    if (!IsWindow(control_)) return RPC_E_DISCONNECTED;  // a reader kept it past its control
    // An empty chosen name, or a question about a child, keeps the standard answer.
    if (!IsSelf(child) || description_.name.empty()) return standard_->get_accName(child, name);
    *name = SysAllocString(description_.name.c_str());
    // SysAllocString gives null here only when it cannot allocate, which is reported as
    // E_OUTOFMEMORY.
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    if (!IsWindow(control_)) return RPC_E_DISCONNECTED;
    // Only the control itself gets the chosen role; its children keep theirs.
    if (!IsSelf(child)) return standard_->get_accRole(child, role);
    role->vt = VT_I4;
    role->lVal = description_.role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!IsWindow(control_)) return RPC_E_DISCONNECTED;
    const HRESULT result = standard_->get_accState(child, state);
    // For the check-button role, the checked flag is added from BM_GETCHECK to the standard state,
    // and only when the standard call succeeded and returned a VT_I4.
    if (SUCCEEDED(result) && IsSelf(child) && state->vt == VT_I4 &&
        description_.role == ROLE_SYSTEM_CHECKBUTTON &&
        SendMessageW(control_, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      state->lVal |= STATE_SYSTEM_CHECKED;
    }
    return result;
  }

  // From here on, each method passes its call unchanged to the standard object.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override {
    return standard_->Invoke(id, riid, locale, flags, parameters, result, exception, argumentError);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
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
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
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
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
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
  IAccessible* const standard_;
  const HWND control_;
  const Description description_;
  // Starts at 1, the reference held by whoever called new.
  LONG references_ = 1;
};

LRESULT CALLBACK AnswerWithDescription(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data) {
  auto* description = reinterpret_cast<Description*>(data);
  // Only the client object is replaced; other object ids take the default path. lParam is cast to
  // LONG because OBJID_CLIENT is negative and lParam may be wider.
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
    IAccessible* standard = nullptr;
    if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                            reinterpret_cast<void**>(&standard)))) {
      // A new wrapper over a new standard object each time, so different requests share no object.
      auto* named = new NamedAccessible(standard, control, *description);
      const LRESULT result = LresultFromObject(IID_IAccessible, wParam, named);
      // LresultFromObject takes its own reference, so after this Release the wrapper lives only as
      // long as the reader holds it.
      named->Release();  // the result holds its own reference
      return result;
    }
  }
  // The control's last message: the subclass is removed and its Description freed, and
  // DefSubclassProc still runs below.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(control, &AnswerWithDescription, id);
    delete description;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void Describe(HWND control, LONG role, std::wstring name) {
  // The object goes to a reader in another process through COM, on the window's thread.
  static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)com;
  // From here until WM_NCDESTROY the subclass owns the Description, passed as its reference data.
  SetWindowSubclass(control, &AnswerWithDescription, 0,
                    reinterpret_cast<DWORD_PTR>(new Description{role, std::move(name)}));
}

}  // namespace brisolt
