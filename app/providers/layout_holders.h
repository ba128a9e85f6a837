#pragma once

// The window's size and layout class, the side bar's width, the page shown and whether a screen
// holds back the back action.

#include "enum/runtime_enums.h"
#include "models/runtime/view_size.h"
#include "state/state.h"

namespace quenzit {

// The record is called ViewSize too, hence the suffix.
class ViewSizeNotifier : public AutoDisposeNotifierMixin<ViewSize> {
public:
    ViewSize build() override { return {}; }
};
inline const NotifierProvider<ViewSizeNotifier> viewSizeProvider {"viewSizeProvider", Lifetime::keepAlive};

class SideWidth : public AutoDisposeNotifierMixin<double> {
public:
    double build() override { return 0.0; }
};
inline const NotifierProvider<SideWidth> sideWidthProvider {"sideWidthProvider", Lifetime::keepAlive};

// Up to 600 wide is mobile, up to 840 laptop, wider (or a width that is no number) desktop.
ViewMode viewModeFor(double viewWidth);

inline const Provider<double> viewWidthProvider {
    "viewWidthProvider", Lifetime::keepAlive, [](Ref& ref) { return ref.watch(viewSizeProvider).width; }};
inline const Provider<ViewMode> viewModeProvider {"viewModeProvider", Lifetime::keepAlive,
    [](Ref& ref) { return viewModeFor(ref.watch(viewWidthProvider)); }};
inline const Provider<bool> isMobileViewProvider {"isMobileViewProvider", Lifetime::keepAlive,
    [](Ref& ref) { return ref.watch(viewModeProvider) == ViewMode::mobile; }};

class CurrentPageLabel : public AutoDisposeNotifierMixin<PageLabel> {
public:
    PageLabel build() override { return PageLabel::dashboard; }
    void toProfiles() { setState(PageLabel::profiles); }
};
inline const NotifierProvider<CurrentPageLabel> currentPageLabelProvider {
    "currentPageLabelProvider", Lifetime::keepAlive};

class BackBlock : public AutoDisposeNotifierMixin<bool> {
public:
    bool build() override { return false; }
    void backBlock() { setState(true); }
    void unBackBlock() { setState(false); }
};
inline const NotifierProvider<BackBlock> backBlockProvider {"backBlockProvider", Lifetime::keepAlive};

} // namespace quenzit
