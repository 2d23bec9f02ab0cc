#!/usr/bin/env bash
# Many shows on a Slurm cluster: a job array, one show per task. Task N
# converts the show of index N among the subfolders of SHOWS, sorted by name,
# into DEST (both on a file system every node mounts), on the CPUs Slurm gave
# it. Start one task per show:
#   sbatch --array=0-$(($(reelcraft-batch count SHOWS) - 1)) batch/slurm-array.sh SHOWS DEST
# The nodes need the reelcraft package (or run this inside the container
# image); the settings are the submitting user's, or those in the folder
# that XDG_CONFIG_HOME names.
#SBATCH --job-name=reelcraft
#SBATCH --cpus-per-task=2
#SBATCH --mem=2G
#SBATCH --output=reelcraft-%A_%a.log
set -euo pipefail
shows=${1:?usage: sbatch --array=0-LAST slurm-array.sh SHOWS DEST}
dest=${2:?usage: sbatch --array=0-LAST slurm-array.sh SHOWS DEST}
: "${SLURM_ARRAY_TASK_ID:?not started as a job array (sbatch --array)}"
export REELCRAFT_THREADS=${SLURM_CPUS_PER_TASK:-1}
exec reelcraft-batch index "$dest" "$shows"
