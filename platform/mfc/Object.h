/*
 * Links one static CRuntimeClass record per class to its base's record, so a type test is a
 * pointer walk up that chain. A DECLARE macro goes in the class body and the matching IMPLEMENT
 * macro in one source file, where it defines the record and the virtual GetRuntimeClass that
 * returns it. IsKindOf starts from that virtual call, so it sees the object's real class even
 * through a base pointer.
 */
#pragma once
// Root object with run-time class information (IsKindOf, RUNTIME_CLASS, dynamic creation),
// the part of MFC's CObject that window and GDI classes rely on.
#include "platform/Afx.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // Gives null for classes set up with IMPLEMENT_DYNAMIC, which stores no creator.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

class CObject {
public:
    static const CRuntimeClass classCObject;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
protected:
    CObject() = default;
};

#define RUNTIME_CLASS(className) (&className::class##className)

// Leaves the access level at public, so members that follow it in the class body are public until
// another specifier.
#define DECLARE_DYNAMIC(className) \
public: \
    static const CRuntimeClass class##className; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(className) \
    DECLARE_DYNAMIC(className) \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(className, baseClassName, creator) \
    const CRuntimeClass className::class##className = { \
        #className, (int)sizeof(className), RUNTIME_CLASS(baseClassName), creator}; \
    const CRuntimeClass* className::GetRuntimeClass() const { return RUNTIME_CLASS(className); }

#define IMPLEMENT_DYNAMIC(className, baseClassName) \
    IMPLEMENT_RUNTIMECLASS_(className, baseClassName, nullptr)

#define IMPLEMENT_DYNCREATE(className, baseClassName) \
    CObject* className::CreateObject() { return new className; } \
    IMPLEMENT_RUNTIMECLASS_(className, baseClassName, className::CreateObject)

// Checked down-cast: null when the object is not of that class.
#define DYNAMIC_DOWNCAST(className, object) \
    (((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(className))) \
         ? static_cast<className*>(object) : nullptr)

#ifndef afx_msg
#define afx_msg
#endif
