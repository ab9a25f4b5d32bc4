// The name and type of the window module's door, shared by the module and the loader so that
// the two cannot drift apart. Module and program are built together, from the same headers.
#pragma once

#include <string>

namespace codon {
class GraphicsPlane;
class TextScreen;
class WindowFrontEnd;
struct SdlOptions;
}  // namespace codon

// A new window front-end, or nullptr with the reason in failure.
using OpenWindowEntry = codon::WindowFrontEnd* (*)(codon::TextScreen*, codon::GraphicsPlane*,
                                                   const codon::SdlOptions*, std::string*);
inline constexpr const char* openWindowEntryName = "codonGardenOpenWindow";
inline constexpr const char* windowModuleFileName = "codon-garden-window.so";

extern "C" codon::WindowFrontEnd* codonGardenOpenWindow(codon::TextScreen* screen,
                                                        codon::GraphicsPlane* plane,
                                                        const codon::SdlOptions* options,
                                                        std::string* failure);
