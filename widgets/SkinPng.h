#pragma once
// A PNG image of the skin folder, decoded once into a 32-bit premultiplied bitmap and drawn
// with its transparency. Owns its bitmap. UI thread only.
#include <windows.h>

class SkinPng {
public:
    SkinPng() = default;
    ~SkinPng();
    SkinPng(const SkinPng&) = delete;
    SkinPng& operator=(const SkinPng&) = delete;

    // Loads a file (a Windows path); false when it is missing or not an image.
    bool Load(LPCWSTR path);
    bool IsLoaded() const { return m_bitmap != nullptr; }
    int Width() const { return m_size.cx; }
    int Height() const { return m_size.cy; }
    // Stretches the image into rect.
    void Draw(HDC dc, const RECT& rect) const;

private:
    HBITMAP m_bitmap = nullptr;
    SIZE m_size{0, 0};
};
