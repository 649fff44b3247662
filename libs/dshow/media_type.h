// AM_MEDIA_TYPE with value semantics, and the helpers for the bare records that cross COM interfaces.
#pragma once

#include <dshow.h>

namespace dshow {

// Frees what `type` holds (its format block and unknown), not the record itself.
void FreeMediaType(AM_MEDIA_TYPE& type);
// Frees the record too; null is allowed.
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Deep copy into an empty record; E_OUTOFMEMORY leaves `target` empty.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A CoTaskMemAlloc'd copy, as enumerators hand out; null when memory runs out.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);

class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    explicit CMediaType(const GUID* major);
    CMediaType(const AM_MEDIA_TYPE& other);  // NOLINT: converts like the record it wraps
    CMediaType(const CMediaType& other);
    CMediaType& operator=(const AM_MEDIA_TYPE& other);
    CMediaType& operator=(const CMediaType& other);
    ~CMediaType();

    // Equal major type, subtype, format type and format bytes.
    bool operator==(const CMediaType& other) const;
    bool IsValid() const { return majortype != GUID_NULL; }
    // True when no part is GUID_NULL.
    bool IsPartiallySpecified() const;
    // True when every part this type names (not GUID_NULL) is equal in `other`.
    bool MatchesPartial(const CMediaType& other) const;

    const GUID* Type() const { return &majortype; }
    void SetType(const GUID* type) { majortype = *type; }
    const GUID* Subtype() const { return &subtype; }
    void SetSubtype(const GUID* type) { subtype = *type; }
    const GUID* FormatType() const { return &formattype; }
    void SetFormatType(const GUID* type) { formattype = *type; }
    void SetSampleSize(ULONG size);
    void SetVariableSize() { bFixedSizeSamples = FALSE; }
    void SetTemporalCompression(bool compressed) { bTemporalCompression = compressed; }

    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
    // A zeroed block of `length` bytes, replacing any earlier one; null when memory runs out.
    BYTE* AllocFormatBuffer(ULONG length);
    bool SetFormat(const void* format, ULONG length);
    void ResetFormatBuffer();
    void InitMediaType();

private:
    void Assign(const AM_MEDIA_TYPE& other);
};

}  // namespace dshow
