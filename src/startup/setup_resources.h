// Start-up: opening the resource package embedded in the executable.
#pragma once

// Sets up toolkit::CResourceManager for the life of the process: resource
// type "package in memory", resource folder = program folder; the embedded
// resource "IDR_ZIPRES1" of type "ZIPRES" as the resource package (not
// copied; opened with the build's package password) and its "res.xml" as
// the resource list; registers the control class "CGifAnimUI"; and loads the
// language table of PickLanguageCode's language when the resource list names
// a readable file for it.
//
// Reports nothing: without the embedded package there is no resource list
// (LoadInstallConfig then fails), and without a usable language file every
// text shows its key. Call once, on the main thread, before anything reads
// resources.
void SetupResources();
