#pragma once
// What a file encryption request does with the files it lists: the value of the EncryptionMode cell
// of the lists. The password question of the request says nothing about it.

namespace dorvane {

enum class FileEncryptionMode { Encode, Decode };

}  // namespace dorvane
