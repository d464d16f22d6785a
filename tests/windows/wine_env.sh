# Wine settings for the Windows tests; source it. WINEPREFIX is set by the caller.
# 64-bit prefix; mscoree/mshtml off, else wineboot offers to download Mono and
# Gecko; no audio drivers: there is no sound card here, and a game under test
# must never reach some ALSA or PulseAudio device of the machine.
export WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv,wineoss.drv="
