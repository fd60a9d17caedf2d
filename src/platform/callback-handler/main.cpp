// vantor-lumo-callback: the desktop's handler for "vantor-lumo:" links. It only hands the link to
// the Vantor Lumo sign-in that is waiting for it; it opens nothing and stores nothing.
#include "platform/SignInCallbackSender.h"
#include "platform/SocketSignInCallbackListener.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: vantor-lumo-callback URL\n", stderr);
        return 2;
    }
    const auto path = lumo::SocketSignInCallbackListener::defaultSocketPath();
    const auto result =
        path ? lumo::deliverSignInCallback(*path, argv[1]) : lumo::SignInCallbackDelivery::nobodyWaiting;
    switch (result) {
    case lumo::SignInCallbackDelivery::accepted:
        return 0;
    case lumo::SignInCallbackDelivery::refused:
        std::fputs(
            "Vantor Lumo did not accept this sign-in link. Start the sign-in again from Vantor Lumo.\n",
            stderr);
        return 1;
    case lumo::SignInCallbackDelivery::nobodyWaiting:
        std::fputs("No Vantor Lumo sign-in is waiting for this link. Start the sign-in from Vantor Lumo.\n",
                   stderr);
        return 1;
    }
    return 1;
}
