# The Windows zip and MSI; scripts/package-windows.sh makes them.
