#pragma once

// Where the app finds the screens other parts of the app build: scenes of the storyboard registry
// (platform/ui Storyboard). Until a real screen is registered under its name, a plain screen with
// the right title stands in, so every tab and link of the shell opens something.
namespace AppScenes {

// The home tab's root screen.
inline constexpr const char* kMainStoryboard = "Main";
inline constexpr const char* kMainPageScene = "MainPageViewController";
inline constexpr const char* kServiceStoryboard = "Service";
inline constexpr const char* kServiceScene = "ServiceScene";
inline constexpr const char* kAccountStoryboard = "Account";
inline constexpr const char* kAccountScene = "AccountScene";

// Registers a plain screen for every scene the shell or its tabs open that nobody registered yet;
// a real screen registered later replaces it.
void registerPlaceholders();

}  // namespace AppScenes
