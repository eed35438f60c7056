// korvane_make_update: signs a version of KorvaneEntry for the updater.
//
//   korvane_make_update <private key file> <version> <folder>
//     writes KorvaneEntry.INF (the control file of every file below folder)
//     and KorvaneEntry.INF.sig into folder, which is then published as
//     <UpdateAddress>/Software/Update/KorvaneEntry/.
//   korvane_make_update --public-key <private key file>
//     prints the public key for the installations' Config\UpdatePublicKey.
//
// The private key is an Ed25519 key in PEM form ("openssl genpkey -algorithm
// ed25519 -out key.pem"); keep it with the maintainers, never in the sources.

#include "entry/update/update_folder.h"

#include <iostream>

namespace {

int Usage()
{
    std::cerr << "Usage: korvane_make_update <private key file> <version major.minor.release.build> <folder>\n"
                 "       korvane_make_update --public-key <private key file>\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    using namespace entry::update;
    if (argc != 3 && argc != 4)
        return Usage();
    const bool publicKeyOnly = std::string(argv[1]) == "--public-key";
    if (publicKeyOnly != (argc == 3))
        return Usage();
    std::string error;
    const std::optional<SigningKey> key = SigningKey::Load(argv[publicKeyOnly ? 2 : 1], error);
    if (!key) {
        std::cerr << error << "\n";
        return 1;
    }
    if (publicKeyOnly) {
        std::cout << EncodeBase64(key->PublicKey()) << "\n";
        return 0;
    }
    const std::optional<UpdateVersion> version = ParseVersion(argv[2]);
    if (!version) {
        std::cerr << "The version " << argv[2] << " is not major.minor.release.build.\n";
        return 2;
    }
    error = WriteUpdateFolder(argv[3], *version, *key);
    if (!error.empty()) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "Signed version " << VersionName(*version) << " in " << argv[3] << "\n";
    return 0;
}
