/*
 * Fills the type registry it is handed with the framework's component classes, pairing each C++
 * class with a text name spelled like the class. Where a second type argument is given, it names
 * the parent class, so the calls also describe the inheritance tree below FreloBehaviour.
 */
#include "framework/framework_components.h"

#include "framework/frelo_behaviour.h"
#include "framework/frelo_device_text.h"
#include "framework/frelo_localized_text.h"
#include "framework/frelo_paginated_scroll.h"
#include "framework/frelo_remote_asset.h"
#include "framework/frelo_remote_asset_base.h"
#include "framework/frelo_remote_texture.h"
#include "framework/frelo_remote_texture_base.h"
#include "framework/frelo_video.h"
#include "framework/frelo_view.h"
#include "framework/frelo_view_manager.h"
#include "framework/frelo_view_popup.h"
#include "framework/frelo_view_popup_info.h"
#include "framework/frelo_view_popup_query.h"
#include "framework/frelo_view_popup_three.h"
#include "platform/scene/type_registry.h"

namespace Frelo {

// Each parent is added before the classes that name it; keep that order when adding a class.
void registerFrameworkComponents(qm::TypeRegistry& registry) {
  registry.add<FreloBehaviour>("FreloBehaviour");
  registry.add<FreloView, FreloBehaviour>("FreloView");
  registry.add<FreloViewManager, FreloView>("FreloViewManager");
  // The popups form a chain, each step naming the one before: FreloView, popup, info, query,
  // three.
  registry.add<FreloViewPopup, FreloView>("FreloViewPopup");
  registry.add<FreloViewPopupInfo, FreloViewPopup>("FreloViewPopupInfo");
  registry.add<FreloViewPopupQuery, FreloViewPopupInfo>("FreloViewPopupQuery");
  registry.add<FreloViewPopupThree, FreloViewPopupQuery>("FreloViewPopupThree");
  // Names no parent, unlike its neighbours, so this call does not tie it to FreloBehaviour.
  registry.add<FreloPaginatedScroll>("FreloPaginatedScroll");
  registry.add<FreloVideo, FreloBehaviour>("FreloVideo");
  registry.add<FreloLocalizedText, FreloBehaviour>("FreloLocalizedText");
  registry.add<FreloDeviceText, FreloBehaviour>("FreloDeviceText");
  registry.add<FreloRemoteTextureBase, FreloBehaviour>("FreloRemoteTextureBase");
  registry.add<FreloRemoteTexture, FreloRemoteTextureBase>("FreloRemoteTexture");
  registry.add<FreloRemoteAssetBase, FreloBehaviour>("FreloRemoteAssetBase");
  registry.add<FreloRemoteAsset, FreloRemoteAssetBase>("FreloRemoteAsset");
}

} // namespace Frelo
