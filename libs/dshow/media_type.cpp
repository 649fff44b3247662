/*
 * Owns the two resources an AM_MEDIA_TYPE can hold, a CoTaskMemAlloc'd format block and a counted
 * unknown. The free functions copy and release them, and CMediaType calls these from its
 * constructors, assignments and destructor, so each value has its own block. CopyMediaType
 * overwrites its target without freeing it, so a target that already holds something must go
 * through FreeMediaType first.
 */
#include "libs/dshow/media_type.h"

#include <cstring>

namespace dshow {

void FreeMediaType(AM_MEDIA_TYPE& type) {
    if (type.cbFormat != 0 || type.pbFormat) CoTaskMemFree(type.pbFormat);
    type.cbFormat = 0;
    type.pbFormat = nullptr;
    if (type.pUnk) {
        type.pUnk->Release();
        type.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return;
    FreeMediaType(*type);
    CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
    *target = *source;
    if (source->cbFormat != 0 && source->pbFormat) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (!target->pbFormat) {
            target->cbFormat = 0;
            // The unknown came over with the struct assignment but has no reference of its own
            // yet. Left in place, a later FreeMediaType would release the source's reference.
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
        target->pbFormat = nullptr;
        target->cbFormat = 0;
    }
    if (target->pUnk) target->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
    auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (!type) return nullptr;
    if (FAILED(CopyMediaType(type, source))) {
        CoTaskMemFree(type);
        return nullptr;
    }
    return type;
}

CMediaType::CMediaType() {
    InitMediaType();
}

CMediaType::CMediaType(const GUID* major) {
    InitMediaType();
    majortype = *major;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& other) {
    InitMediaType();
    Assign(other);
}

CMediaType::CMediaType(const CMediaType& other) : CMediaType(static_cast<const AM_MEDIA_TYPE&>(other)) {}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
    // Freeing first would destroy the very block to be copied if both sides were the same object.
    if (&other != this) {
        FreeMediaType(*this);
        Assign(other);
    }
    return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& other) {
    return *this = static_cast<const AM_MEDIA_TYPE&>(other);
}

CMediaType::~CMediaType() {
    FreeMediaType(*this);
}

void CMediaType::Assign(const AM_MEDIA_TYPE& other) {
    // A failed copy isn't reported; the value becomes an empty type, which IsValid rejects.
    if (FAILED(CopyMediaType(this, &other))) InitMediaType();
}

void CMediaType::InitMediaType() {
    std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

bool CMediaType::operator==(const CMediaType& other) const {
    // Sample size, flags and the unknown take no part. Equal lengths bound the memcmp, and zero
    // skips it because the blocks may then be null.
    return majortype == other.majortype && subtype == other.subtype && formattype == other.formattype &&
           cbFormat == other.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

// One GUID_NULL among the three is enough.
bool CMediaType::IsPartiallySpecified() const {
    return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL;
}

// A null GUID on this side matches anything: a type with only MEDIATYPE_Video set accepts every
// video candidate. Format bytes count only when the format type is named and a block is present.
bool CMediaType::MatchesPartial(const CMediaType& other) const {
    if (majortype != GUID_NULL && majortype != other.majortype) return false;
    if (subtype != GUID_NULL && subtype != other.subtype) return false;
    if (formattype != GUID_NULL) {
        if (formattype != other.formattype) return false;
        if (cbFormat != 0 &&
            (cbFormat != other.cbFormat || std::memcmp(pbFormat, other.pbFormat, cbFormat) != 0))
            return false;
    }
    return true;
}

void CMediaType::SetSampleSize(ULONG size) {
    if (size == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
    }
    lSampleSize = size;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!block) return nullptr;
    std::memset(block, 0, length);
    // The old block goes only once the new one exists, so running out of memory keeps the earlier
    // format.
    ResetFormatBuffer();
    pbFormat = block;
    cbFormat = length;
    return block;
}

bool CMediaType::SetFormat(const void* format, ULONG length) {
    if (!AllocFormatBuffer(length)) return false;
    std::memcpy(pbFormat, format, length);
    return true;
}

void CMediaType::ResetFormatBuffer() {
    if (pbFormat) CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

}  // namespace dshow
