#pragma once
// The file lists part of the shared state (see core/State.h).

#include <string>
#include <vector>

#include "core/state/FileEncryptionMode.h"

namespace dorvane {

// What the password of a decode request has found in the lists it made.
enum class DecodeSearchResult { NotLooked, NoneOfItsOwn, FoundItsOwn };

// File lists shared by the encryption windows and the Private Folder.
struct Lists {
    std::vector<std::string> DroppedFiles;
    int DroppedFileCount = 0;
    std::vector<std::string> ListedFiles;
    int ListedFileCount = 0;
    std::vector<std::string> SelectedFiles;
    int SelectedFileCount = 0;
    bool ShowSystemFiles = false;
    bool SingleSelection = false;
    std::string DecodedFileName;
    // Set by the file encryption request before its password question; read by its lists.
    FileEncryptionMode EncryptionMode = FileEncryptionMode::Encode;
    DecodeSearchResult DecodeSearch = DecodeSearchResult::NotLooked;
    std::vector<std::string> SessionFiles;
    long SessionFileCount = 0;
    long CurrentFileAttributes = 0;
    std::string PayloadHeader;
    std::string CarrierMarker;
};

}  // namespace dorvane
